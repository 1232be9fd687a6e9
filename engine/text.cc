// The engine's small text functions: names, trimming, block numbers as text.
#include "engine/text.h"

#include <algorithm>
#include <string>

#include "engine/memo_file.h"

size_t NulLength(std::string_view bytes) {
  constexpr size_t kLimit = 1000;
  size_t length = std::min(bytes.find('\0'), bytes.size());
  return std::min(length, kLimit);
}

std::string UpperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }

std::string StripTrailing(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return std::string(text.substr(0, end));
}

std::string TrimText(std::string_view text, char mode) {
  switch (mode) {
    case 'T':
    case 't': return StripTrailing(text);
    case 'L':
    case 'l': {
      size_t start = text.find_first_not_of(' ');
      return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
    }
    case 'E':
    case 'e': {
      std::string kept;
      std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [](char c) { return c != ' '; });
      return kept;
    }
    default: return std::string(text);
  }
}

std::string BlockTextOf(int64_t block) {
  if (block < 0) return std::to_string(block);
  // Digits from the right, blanks before them: one string, no joining (a pack makes
  // one for every call).
  std::string text(static_cast<size_t>(kBlockTextWidth), ' ');
  size_t at = text.size();
  do {
    if (at == 0) return std::to_string(block);  // wider than the field: every digit
    text[--at] = static_cast<char>('0' + block % 10);
    block /= 10;
  } while (block > 0);
  return text;
}

// Blanks on either side are skipped (some writers left-align the number); the rest
// must be digits only, at most the last block NextBlock can name.
bool BlockFromText(std::string_view block_text, int64_t& block) {
  const size_t first = block_text.find_first_not_of(' ');
  const size_t last = block_text.find_last_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::string_view digits = block_text.substr(first, last - first + 1);
  if (digits.empty() || digits.size() > 10) return false;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > kLastMemoBlock) return false;
  block = value;
  return true;
}

bool BlockFromText(std::string_view block_text, int32_t& block) {
  int64_t value = 0;
  if (!BlockFromText(block_text, value) || value > INT32_MAX) return false;
  block = static_cast<int32_t>(value);
  return true;
}
