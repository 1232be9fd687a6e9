/*
 * Small helpers for copying, trimming, padding, comparing and searching byte strings.
 */
#include "toolkit/strings.h"

#include <cstring>

std::string UpperCase(std::string_view text) {
  std::string result(text);
  // The cast keeps codes above 127 from becoming negative indexes into the capitals table.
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
  // A zero length counts as equal without touching either pointer, because memcmp requires valid
  // ones even then.
  const int order = length == 0 ? 0 : std::memcmp(a, b, length);
  // memcmp promises only a sign, so it is reduced to -1, 0 or 1.
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int FindInBuffer(std::string_view haystack, std::string_view needle) {
  const size_t at = haystack.find(needle);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}
