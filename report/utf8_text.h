#pragma once
// The call files' code page 437 as UTF-8, the character set the report writes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A stored value: each byte as the screen shows it (the control range as its PC
// glyphs, byte 0 as a blank).
void AppendValueAsUtf8(std::string& out, std::span<const uint8_t> bytes);
// The bytes without their trailing blanks and NULs.
std::span<const uint8_t> TrimmedValue(std::span<const uint8_t> bytes);
// The characters of a UTF-8 text, each cell of the report's columns one of them.
size_t Utf8Length(std::string_view text);

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
