#include "report/utf8_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace {

// Each byte's UTF-8 form, at most three bytes, worked out once: every value of every
// call goes through it.
struct Utf8Form {
  std::array<char, 3> bytes{};
  uint8_t length = 0;
};
const std::array<Utf8Form, 256>& Forms() {
  static const std::array<Utf8Form, 256> kForms = [] {
    std::array<Utf8Form, 256> forms{};
    for (int c = 0; c < 256; ++c) {
      std::string text;
      platform::AppendUtf8(text, platform::Cp437ToUnicode(static_cast<uint8_t>(c)));
      for (size_t i = 0; i < text.size() && i < 3; ++i) forms[c].bytes[i] = text[i];
      forms[c].length = static_cast<uint8_t>(text.size());
    }
    return forms;
  }();
  return kForms;
}

void AppendByte(std::string& out, const std::array<Utf8Form, 256>& forms, uint8_t c) {
  if (c >= 32 && c < 127) {
    out.push_back(static_cast<char>(c));
  } else {
    out.append(forms[c].bytes.data(), forms[c].length);
  }
}

}  // namespace

void AppendValueAsUtf8(std::string& out, std::span<const uint8_t> bytes) {
  // Most values are plain ASCII: appended as they stand.
  if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t c) { return c >= 32 && c < 127; })) {
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return;
  }
  const auto& forms = Forms();
  for (uint8_t c : bytes) AppendByte(out, forms, c);
}

std::span<const uint8_t> TrimmedValue(std::span<const uint8_t> bytes) {
  // Most values end in a long run of blanks: passed over eight at a time.
  constexpr uint64_t kBlanks = 0x2020202020202020;
  size_t length = bytes.size();
  for (uint64_t word = 0; length >= 8; length -= 8) {
    std::memcpy(&word, bytes.data() + length - 8, 8);
    if (word != kBlanks) break;
  }
  while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == 0)) --length;
  return bytes.first(length);
}

size_t Utf8Length(std::string_view text) {
  size_t length = 0;
  for (char c : text) length += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
  return length;
}
