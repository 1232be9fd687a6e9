/*
 * Converts a call's values to and from the bytes of a table record. The constructor looks up each
 * field by name once and keeps the outcome, failed lookups included, so a codec fits only tables
 * with that layout. Encoding and decoding then ask Place about a field before touching its bytes.
 * A field that fails does not stop the others; the first failure is what the caller gets.
 */
#include "calls/call_codec.h"

#include "engine/field_directory.h"

#include <algorithm>

CallCodec::CallCodec(const TableHandle& table) : record_length_(table.RecordLength()) {
  for (int field = 0; field < kCallFieldCount; ++field) {
    FieldPlace& place = places_[field];
    char field_type = 0;
    uint8_t decimals = 0;
    int field_number = 0;
    place.status =
        FindField(table, kCallFields[field].name, field_type, place.length, decimals, place.offset, field_number);
  }
}

DbStatus CallCodec::Place(int field, size_t record_size, FieldPlace& place) const {
  place = places_[field];
  if (place.status != kOk) return place.status;
  // A field may end exactly at the record's end: offset 90 and length 10 fit 100 bytes, but not
  // 99.
  if (size_t{place.offset} + place.length > record_size) return kBufferTooSmall;
  return kOk;
}

// Checks no bounds itself: the place must have passed Place for this same record.
void CallCodec::Put(const FieldPlace& place, std::string_view value, RecordBuffer& record) const {
  const auto field = record.begin() + place.offset;
  // Blanking first clears what a longer earlier value left. In a field of 8, "ABC" is followed by
  // five blanks, and a value of 10 characters loses its last two.
  std::fill_n(field, place.length, uint8_t{' '});
  std::copy_n(value.begin(), std::min<size_t>(value.size(), place.length), field);
}

bool CallCodec::DecodesEveryRecord() const {
  for (int field = 0; field < kCallFieldCount; ++field) {
    FieldPlace place;
    // Tested against the table's record length; Decode checks again with the actual size of the
    // record it is given.
    if (Place(field, record_length_, place) != kOk) return false;
  }
  return true;
}

DbStatus CallCodec::Encode(const CallRecord& values, RecordBuffer& record) const {
  // All blanks: the deletion byte marks a live record, every field starts empty.
  record.assign(record_length_, ' ');
  DbStatus first_failure = kOk;
  for (int field = 0; field < kCallFieldCount; ++field) {
    FieldPlace place;
    const DbStatus status = Place(field, record.size(), place);
    if (status == kOk) Put(place, values.values[field], record);
    if (first_failure == kOk) first_failure = status;
  }
  return first_failure;
}

DbStatus CallCodec::Decode(const RecordBuffer& record, CallRecord& values) const {
  DbStatus first_failure = kOk;
  for (int field = 0; field < kCallFieldCount; ++field) {
    FieldPlace place;
    const DbStatus status = Place(field, record.size(), place);
    std::string& value = values.values[field];
    if (status == kOk) {
      value.assign(record.begin() + place.offset, record.begin() + place.offset + place.length);
    } else {
      // Emptied so that a value from an earlier call does not linger in a reused CallRecord.
      value.clear();
    }
    if (first_failure == kOk) first_failure = status;
  }
  return first_failure;
}

// Rewrites the memo field alone, so the record must already have been through Encode.
DbStatus CallCodec::EncodeMemoReference(std::string_view block_text, RecordBuffer& record) const {
  FieldPlace place;
  const DbStatus status = Place(kMemoField, record.size(), place);
  if (status == kOk) Put(place, block_text, record);
  return status;
}
