/*
 * Builds a record's text file name; the operator prefix has its own function, so other files named
 * after the operator follow the same rule.
 */
#include "callog/screens/export_file_name.h"

#include "toolkit/strings.h"

namespace {

constexpr size_t kPrefixLength = 4;

// Bytes from 128 up and blanks pass: a netname "A/B C" gives the prefix "A_B ".
bool CanStandInFileName(uint8_t ch) { return ch >= 32 && ch != 127 && ch != '/' && ch != '\\'; }

}  // namespace

std::string OperatorPrefix(std::string_view netname) {
  std::string prefix(netname.substr(0, kPrefixLength));
  if (prefix.empty()) prefix = "DORV";
  for (char& c : prefix) {
    if (!CanStandInFileName(static_cast<uint8_t>(c))) c = '_';
  }
  return prefix;
}

std::string ExportFileName(std::string_view netdrive, std::string_view netname, int32_t rec_no) {
  // Every digit: records 1000 and 10000 must not write the same file.
  const std::string number = PadLeft(NumberText(rec_no), '0', 3);
  return std::string(netdrive) + OperatorPrefix(netname) + "-" + number + ".TXT";
}
