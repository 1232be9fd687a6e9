// Moving a call's twenty values between StoreRecord and the table record WorkBuffer.
#include "callog/store/record_store.h"

#include "engine/status.h"

void RecordStore::PutCallValues() {
  put_failed_ = true;
  if (!TableOpenOrReport(" Values Not Put into Buffer!")) return;
  // All blanks: the deletion byte marks a live record, every field starts empty.
  WorkBuffer.assign(CallTable->RecordLength(), ' ');
  DbStatus first_failure = kOk;
  for (int field = 0; field < kCallFieldCount; ++field) {
    char field_type = 0;
    const DbStatus status = PutFieldText(*CallTable, kCallFields[field].Name, field_type, WorkBuffer,
                                         StoreRecord.values[field]);
    if (first_failure == kOk) first_failure = status;  // the other fields are still put
  }
  LastDbStatus = first_failure;
  put_failed_ = first_failure != kOk;
  if (put_failed_) screen_.ErrorBox(" Values Not Put into Buffer!");
}

// Once a store has written the memo: its block number, now on the form, into StoreRecord
// and the table record.
DbStatus RecordStore::PutMemoReference() {
  StoreRecord[kMemoField] = FormRecord[kMemoField];
  char field_type = 0;
  return PutFieldText(*CallTable, kCallFields[kMemoField].Name, field_type, WorkBuffer, StoreRecord[kMemoField]);
}

// The places GetFieldText would find by name for each field.
void RecordStore::FindFieldPlaces() {
  for (int field = 0; field < kCallFieldCount; ++field) {
    FieldPlace& place = field_places_[field];
    char field_type = 0;
    uint8_t decimals = 0;
    int field_number = 0;
    place.status = FindField(*CallTable, kCallFields[field].Name, field_type, place.length, decimals, place.offset,
                             field_number);
  }
  field_places_found_ = true;
}

// As GetFieldText by each field's name, with the names looked up once per open table.
void RecordStore::GetCallValues() {
  if (!TableOpenOrReport(" Values Not Got from Buffer!")) return;
  if (!field_places_found_) FindFieldPlaces();
  DbStatus first_failure = kOk;
  for (int field = 0; field < kCallFieldCount; ++field) {
    const FieldPlace& place = field_places_[field];
    std::string& value = StoreRecord.values[field];
    DbStatus status = place.status;
    if (status == kOk && size_t{place.offset} + place.length > WorkBuffer.size()) status = kBufferTooSmall;
    // Each value comes back at the field's full width, trailing blanks included; a
    // field that cannot be got comes back empty.
    if (status == kOk) {
      value.assign(WorkBuffer.begin() + place.offset, WorkBuffer.begin() + place.offset + place.length);
    } else {
      value.clear();
    }
    if (first_failure == kOk) first_failure = status;
  }
  LastDbStatus = first_failure;
  if (first_failure != kOk) screen_.ErrorBox(" Values Not Got from Buffer!");
}
