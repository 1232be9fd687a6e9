#pragma once
// Code page 437, the character set of screen memory and of every text the programs
// keep, and its Unicode glyphs. The control range 1..31 and 127 have their screen
// glyphs (1 is ☺, 7 is •), as the PC shows them in text mode.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

char32_t Cp437ToUnicode(uint8_t ch);
// The code-page-437 byte showing `code_point`, if the code page has one. Control
// characters below 32 map to themselves (they are keys, not glyphs).
std::optional<uint8_t> UnicodeToCp437(char32_t code_point);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace platform
