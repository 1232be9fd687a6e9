// Field values by name: always the field's full width of text, never converted.
#include "engine/field_values.h"

#include <algorithm>

#include "engine/field_directory.h"
#include "engine/records.h"
#include "engine/table.h"
#include "engine/text.h"

namespace {

struct FieldPlace {
  char type = 0;
  uint16_t offset = 0;
  uint8_t length = 0;
};

// Fills place and proves that the whole field lies inside the record, so the callers can form
// iterators from it without a bounds check of their own.
DbStatusCode Locate(const TableHandle& table, std::string_view field_name, size_t record_size, FieldPlace& place) {
  uint8_t decimals = 0;
  int field_number = 0;
  const DbStatusCode status =
      FindField(table, field_name, place.type, place.length, decimals, place.offset, field_number);
  if (status != kOk) return status;
  // Added as size_t, so a high 16-bit offset cannot wrap; a field at offset 10 with length 5 needs
  // a record of at least 15 bytes.
  if (static_cast<size_t>(place.offset) + place.length > record_size) return kBufferTooSmall;
  return kOk;
}

}  // namespace

DbStatusCode GetFieldText(const TableHandle& table, std::string_view field_name, char& field_type,
                          const RecordBuffer& record, std::string& value) {
  // Emptied before the lookup, so a refusal never leaves an earlier value behind; field_type
  // changes only on success.
  value.clear();
  FieldPlace place;
  const DbStatusCode status = Locate(table, field_name, record.size(), place);
  if (status != kOk) return status;
  value.assign(record.begin() + place.offset, record.begin() + place.offset + place.length);
  field_type = place.type;
  return kOk;
}

DbStatusCode PutFieldText(const TableHandle& table, std::string_view field_name, char& field_type, RecordBuffer& record,
                          std::string_view value) {
  FieldPlace place;
  const DbStatusCode status = Locate(table, field_name, record.size(), place);
  if (status != kOk) return status;
  const auto field = record.begin() + place.offset;
  // Blanks go in first, so a short value ends up padded: AB in a field of width 5 is followed by
  // three blanks.
  std::fill_n(field, place.length, static_cast<uint8_t>(' '));
  // The size is capped before the cast, since a larger one could turn negative as int32_t.
  const int32_t kept = MinLong(place.length, static_cast<int32_t>(std::min<size_t>(value.size(), INT32_MAX)));
  std::copy_n(value.begin(), kept, field);
  field_type = place.type;
  return kOk;
}
