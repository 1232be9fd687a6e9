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

void RecordStore::GetCallValues() {
  if (!TableOpenOrReport(" Values Not Got from Buffer!")) return;
  DbStatus first_failure = kOk;
  for (int field = 0; field < kCallFieldCount; ++field) {
    char field_type = 0;
    // Each value comes back at the field's full width, trailing blanks included.
    const DbStatus status = GetFieldText(*CallTable, kCallFields[field].Name, field_type, WorkBuffer,
                                         StoreRecord.values[field]);
    if (first_failure == kOk) first_failure = status;
  }
  LastDbStatus = first_failure;
  if (first_failure != kOk) screen_.ErrorBox(" Values Not Got from Buffer!");
}
