#include "callog/screens/find_screen_match.h"

#include <algorithm>

#include "toolkit/strings.h"

FindTextMatch::FindTextMatch(std::string_view typed) : upper_(UpperCase(typed)) {}

bool FindTextMatch::FoundIn(std::span<const uint8_t> value) const {
  // Compared in place, each byte folded as it is reached: no copy of the value, and
  // most places fail at their first byte.
  const size_t length = std::min(value.size(), kMatchedLength);
  const size_t wanted = upper_.size();
  if (wanted > length) return false;
  const auto* text = reinterpret_cast<const uint8_t*>(upper_.data());
  for (size_t at = 0; at + wanted <= length; ++at) {
    size_t i = 0;
    while (i < wanted && UpCaseChar(value[at + i]) == text[i]) ++i;
    if (i == wanted) return true;
  }
  return false;
}
