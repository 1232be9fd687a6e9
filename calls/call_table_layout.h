#pragma once
// The call table D3.DBF: its twenty fields in record order, with the widths and type
// letters every program that reads or writes calls relies on.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/table.h"
#include "engine/table_create.h"

struct CallField {
  std::string_view name;
  char field_type;
  uint8_t width;
};

// Positions of the fields in kCallFields (and in a call's list of values).
enum CallFieldIndex : int {
  kCallerField,
  kCompanyField,
  kAddressField,
  kCityField,
  kStateField,
  kCountryField,
  kZipField,
  kPhoneField,
  kHardwareField,
  kSoftwareField,
  kSerialNoField,
  kProblemField,
  kClosedField,
  kOriginField,
  kStartDateField,
  kStartTimeField,
  kStopDateField,
  kStopTimeField,
  kElapseTimeField,
  kMemoField,
  kCallFieldCount
};

inline constexpr std::array<CallField, kCallFieldCount> kCallFields = {{
    {"CALLER", 'C', 24},   {"COMPANY", 'C', 20}, {"ADDRESS", 'C', 67}, {"CITY", 'C', 18},      {"STATE", 'C', 9},
    {"COUNTRY", 'C', 6},   {"ZIP", 'C', 10},     {"PHONE", 'C', 33},   {"HARDWARE", 'C', 65},  {"SOFTWARE", 'C', 66},
    {"SERIALNO", 'C', 19}, {"PROBLEM", 'C', 58}, {"CLOSED", 'L', 1},   {"ORIGIN", 'C', 7},     {"STARTDATE", 'C', 8},
    {"STARTTIME", 'C', 5}, {"STOPDATE", 'C', 8}, {"STOPTIME", 'C', 5}, {"ELAPSETIME", 'C', 5}, {"MEMOFLD", 'M', 10},
}};

constexpr uint8_t kCallTableVersion = 0x83;   // dBase III with a memo file
constexpr uint8_t kCodePage437Driver = 0x01;  // language-driver byte readers map to code page 437
constexpr int kCallRecordLength = 445;        // deletion byte + the twenty fields
constexpr int kCallHeaderLength = kHeaderSize + kCallFieldCount * kDescriptorSize + 1;  // + the 13 ending the directory

constexpr int CallFieldsWidth() {
  int width = 0;
  for (const CallField& field : kCallFields) width += field.width;
  return width;
}
static_assert(1 + CallFieldsWidth() == kCallRecordLength);
static_assert(kCallHeaderLength == 673);

// Position of a field's first byte in the 445-byte record (position 0 is the deletion byte).
constexpr int CallFieldOffset(CallFieldIndex index) {
  int offset = 1;
  for (int i = 0; i < index; ++i) offset += kCallFields[i].width;
  return offset;
}

// The field of that name (exactly as stored, in capitals), if the call table has one.
std::optional<CallFieldIndex> FindCallField(std::string_view name);

// The layout CreateTable writes for a new call table, dated with the given day
// (year as years since 1900).
TableLayout CallTableLayout(uint8_t year_since_1900, uint8_t month, uint8_t day);
