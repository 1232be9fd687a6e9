#include "callog/screens/export_file_name.h"

#include "toolkit/strings.h"

namespace {

constexpr size_t kPrefixLength = 4;
constexpr size_t kNumberLength = 4;
constexpr size_t kMaxNameLength = 80;

bool CanStandInFileName(uint8_t ch) { return ch >= 32 && ch != 127 && ch != '/' && ch != '\\'; }

}  // namespace

std::string ExportFileName(std::string_view netdrive, std::string_view netname, int32_t rec_no) {
  std::string prefix(netname.substr(0, kPrefixLength));
  if (prefix.empty()) prefix = "DORV";
  for (char& c : prefix) {
    if (!CanStandInFileName(static_cast<uint8_t>(c))) c = '_';
  }
  const std::string number = PadLeft(NumberText(rec_no), '0', 3).substr(0, kNumberLength);
  std::string name = std::string(netdrive) + prefix + "-" + number + ".TXT";
  return name.substr(0, kMaxNameLength);
}
