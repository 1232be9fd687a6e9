#include "callog/screens/find_screen_match.h"

#include <algorithm>
#include <array>

#include "toolkit/strings.h"

FindTextMatch::FindTextMatch(std::string_view typed) : upper_(UpperCase(typed)) {}

bool FindTextMatch::FoundIn(std::span<const uint8_t> value) const {
  std::array<char, kMatchedLength> upper;
  const size_t length = std::min(value.size(), kMatchedLength);
  std::transform(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(length), upper.begin(),
                 [](uint8_t c) { return static_cast<char>(UpCaseChar(c)); });
  return FindInBuffer(std::string_view(upper.data(), length), upper_) >= 0;
}
