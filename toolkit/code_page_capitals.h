#pragma once
// The capital of every code page 437 byte, as a table: the case fold find runs over
// every byte it compares, so it must cost one load.
#include <array>
#include <cstdint>

// Code page 437's small accented letters and their capitals: the accented capital
// where the code page has one, else the plain letter.
struct AccentedCapital {
  uint8_t small, capital;
};
inline constexpr AccentedCapital kAccentedCapitals[] = {
    {0x87, 0x80},  // ç Ç
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x83, 'A'},   // â
    {0x84, 0x8E},  // ä Ä
    {0x85, 'A'},   // à
    {0x86, 0x8F},  // å Å
    {0x88, 'E'},   // ê
    {0x89, 'E'},   // ë
    {0x8A, 'E'},   // è
    {0x8B, 'I'},   // ï
    {0x8C, 'I'},   // î
    {0x8D, 'I'},   // ì
    {0x91, 0x92},  // æ Æ
    {0x93, 'O'},   // ô
    {0x94, 0x99},  // ö Ö
    {0x95, 'O'},   // ò
    {0x96, 'U'},   // û
    {0x97, 'U'},   // ù
    {0x98, 'Y'},   // ÿ
    {0xA0, 'A'},   // á
    {0xA1, 'I'},   // í
    {0xA2, 'O'},   // ó
    {0xA3, 'U'},   // ú
    {0xA4, 0xA5},  // ñ Ñ
};

// Every byte's capital: a-z to A-Z, the accented small letters as above, the rest kept.
inline constexpr std::array<uint8_t, 256> kCodePageCapitals = [] {
  std::array<uint8_t, 256> table{};
  for (int ch = 0; ch < 256; ++ch) table[ch] = static_cast<uint8_t>(ch);
  for (int ch = 'a'; ch <= 'z'; ++ch) table[ch] = static_cast<uint8_t>(ch - 'a' + 'A');
  for (const auto& pair : kAccentedCapitals) table[pair.small] = pair.capital;
  return table;
}();
