#pragma once
// A call's twenty values to and from the bytes of a table record. Where each field
// lies is looked up by name once for an open table: every record of a table has one
// layout, and find decodes every record it examines.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "calls/call_record.h"
#include "engine/records.h"
#include "engine/table.h"

class CallCodec {
 public:
  CallCodec() = default;  // knows no table: every field fails with 515
  explicit CallCodec(const TableHandle& table);

  // A live record of all blanks with each value copied in left-aligned, cut to its
  // width. Every field is tried; the first failure (515 for a field the table lacks)
  // is returned.
  DbStatus Encode(const CallRecord& values, RecordBuffer& record) const;
  // Each value at its field's full width, trailing blanks kept; a field that cannot be
  // got comes back empty. Every field is tried; the first failure is returned.
  DbStatus Decode(const RecordBuffer& record, CallRecord& values) const;
  // Every field found and inside the record length: Decode of a record of the table's
  // length cannot fail, and FieldBytes may be asked for any field.
  bool DecodesEveryRecord() const;
  // The bytes of `field` in place in `record` (of the table's length), as Decode would
  // copy them; only for a codec that DecodesEveryRecord.
  std::span<const uint8_t> FieldBytes(std::span<const uint8_t> record, CallFieldIndex field) const {
    return record.subspan(places_[field].offset, places_[field].length);
  }
  // The memo reference alone, into an encoded record.
  DbStatus EncodeMemoReference(std::string_view block_text, RecordBuffer& record) const;

 private:
  struct FieldPlace {
    DbStatus status = kFieldNotFound;
    uint16_t offset = 0;
    uint8_t length = 0;
  };
  DbStatus Place(int field, size_t record_size, FieldPlace& place) const;
  void Put(const FieldPlace& place, std::string_view value, RecordBuffer& record) const;

  std::array<FieldPlace, kCallFieldCount> places_{};
  uint16_t record_length_ = 0;
};
