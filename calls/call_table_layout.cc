#include "calls/call_table_layout.h"

#include <string>

std::optional<CallFieldIndex> FindCallField(std::string_view name) {
  for (int i = 0; i < kCallFieldCount; ++i) {
    if (kCallFields[i].Name == name) return static_cast<CallFieldIndex>(i);
  }
  return std::nullopt;
}

TableLayout CallTableLayout(uint8_t year_since_1900, uint8_t month, uint8_t day) {
  TableLayout layout;
  layout.Version = kCallTableVersion;
  layout.Year = year_since_1900;
  layout.Month = month;
  layout.Day = day;
  layout.LanguageDriver = kCodePage437Driver;
  for (const CallField& field : kCallFields) {
    layout.Fields.push_back(FieldDescriptor{std::string(field.Name), field.FieldType, field.Width, 0});
  }
  return layout;
}
