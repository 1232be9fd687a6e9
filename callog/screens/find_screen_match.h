#pragma once
// Find's match: the search text against a field's bytes or a memo's text, both compared
// by their plain capitals (PlainCapital: case and accents ignored), the text folded
// once for the whole scan.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class FindTextMatch {
 public:
  // Characters of a field's value that take part in the match.
  static constexpr size_t kMatchedLength = 61;

  explicit FindTextMatch(std::string_view typed);  // the text as the operator typed it
  // The text anywhere in the first kMatchedLength bytes of `value`; trailing blanks
  // count, so a text ending in blanks can match them.
  bool FoundIn(std::span<const uint8_t> value) const { return FoundInFirst(value, kMatchedLength); }
  // The text anywhere in `text`, however long: a memo is searched whole.
  bool FoundInText(std::span<const uint8_t> text) const { return FoundInFirst(text, text.size()); }

 private:
  bool FoundInFirst(std::span<const uint8_t> value, size_t most) const;

  std::string folded_;
};
