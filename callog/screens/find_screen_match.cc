#include "callog/screens/find_screen_match.h"

#include <algorithm>

#include "toolkit/code_page_plain_letters.h"

FindTextMatch::FindTextMatch(std::string_view typed) : folded_(typed) {
  for (char& c : folded_) c = static_cast<char>(PlainCapital(static_cast<uint8_t>(c)));
}

bool FindTextMatch::FoundInFirst(std::span<const uint8_t> value, size_t most) const {
  // Compared in place, each byte folded as it is reached: no copy of the value, and
  // most places fail at their first byte.
  const size_t length = std::min(value.size(), most);
  const size_t wanted = folded_.size();
  if (wanted > length) return false;
  const auto* text = reinterpret_cast<const uint8_t*>(folded_.data());
  for (size_t at = 0; at + wanted <= length; ++at) {
    size_t i = 0;
    while (i < wanted && PlainCapital(value[at + i]) == text[i]) ++i;
    if (i == wanted) return true;
  }
  return false;
}
