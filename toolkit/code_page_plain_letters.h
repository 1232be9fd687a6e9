#pragma once
// Every code page 437 byte as the plain capital a search compares it by: the capital,
// and for an accented letter the plain letter under its accent, so that "probleme"
// finds "problème" and "MULLER" finds "Müller". Bytes that are no letter stay.
#include <array>
#include <cstdint>

#include "toolkit/code_page_capitals.h"

// The accented capitals of the code page (the small letters reach them through
// kCodePageCapitals, or go straight to a plain letter there) and their plain letters.
// Æ has no plain letter of one byte and stays itself.
struct AccentedPlainLetter {
  uint8_t accented, plain;
};
inline constexpr AccentedPlainLetter kAccentedPlainLetters[] = {
    {0x80, 'C'},  // Ç
    {0x8E, 'A'},  // Ä
    {0x8F, 'A'},  // Å
    {0x90, 'E'},  // É
    {0x99, 'O'},  // Ö
    {0x9A, 'U'},  // Ü
    {0xA5, 'N'},  // Ñ
};

inline constexpr std::array<uint8_t, 256> kCodePagePlainLetters = [] {
  std::array<uint8_t, 256> table = kCodePageCapitals;
  std::array<uint8_t, 256> plain{};
  for (int ch = 0; ch < 256; ++ch) plain[ch] = static_cast<uint8_t>(ch);
  for (const auto& pair : kAccentedPlainLetters) plain[pair.accented] = pair.plain;
  for (auto& capital : table) capital = plain[capital];
  return table;
}();

// `ch` as a search compares it.
inline uint8_t PlainCapital(uint8_t ch) { return kCodePagePlainLetters[ch]; }
