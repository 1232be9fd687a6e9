#include "toolkit/strings.h"

#include <array>
#include <cstring>

namespace {

// Code page 437's small accented letters and their capitals: the accented capital
// where the code page has one, else the plain letter.
constexpr struct {
  uint8_t small, capital;
} kAccentedCapitals[] = {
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

constexpr std::array<uint8_t, 256> kUpperCase = [] {
  std::array<uint8_t, 256> table{};
  for (int ch = 0; ch < 256; ++ch) table[ch] = static_cast<uint8_t>(ch);
  for (int ch = 'a'; ch <= 'z'; ++ch) table[ch] = static_cast<uint8_t>(ch - 'a' + 'A');
  for (const auto& pair : kAccentedCapitals) table[pair.small] = pair.capital;
  return table;
}();

}  // namespace

uint8_t UpCaseChar(uint8_t ch) { return kUpperCase[ch]; }

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
  return result;
}

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && static_cast<uint8_t>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(0, end));
}

std::string PadLeft(std::string_view text, char pad, int width) {
  const int missing = width - static_cast<int>(text.size());
  return missing > 0 ? std::string(static_cast<size_t>(missing), pad) + std::string(text) : std::string(text);
}

std::string NumberText(int64_t value) { return std::to_string(value); }

int CompareBlocks(const void* a, const void* b, size_t length) {
  const int order = length == 0 ? 0 : std::memcmp(a, b, length);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int FindInBuffer(std::string_view haystack, std::string_view needle) {
  const size_t at = haystack.find(needle);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}
