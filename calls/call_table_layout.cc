/*
 * Finds call fields by name and builds a new table's layout, both from kCallFields.
 */
#include "calls/call_table_layout.h"

#include <string>

// The match is exact: "ZIP" gives 6, "zip" gives nothing.
std::optional<CallFieldIndex> FindCallField(std::string_view name) {
  for (int i = 0; i < kCallFieldCount; ++i) {
    if (kCallFields[i].name == name) return static_cast<CallFieldIndex>(i);
  }
  return std::nullopt;
}

TableLayout CallTableLayout(uint8_t year_since_1900, uint8_t month, uint8_t day) {
  TableLayout layout;
  layout.version = kCallTableVersion;
  layout.year = year_since_1900;
  layout.month = month;
  layout.day = day;
  layout.language_driver = kCodePage437Driver;
  // CallFieldOffset adds widths in this same order, so COMPANY starts at 1 + 24 = 25.
  for (const CallField& field : kCallFields) {
    layout.fields.push_back(FieldDescriptor{std::string(field.name), field.field_type, field.width, 0});
  }
  return layout;
}
