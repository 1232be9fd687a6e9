#pragma once
// Find's match: the search text against the start of a field's bytes, both under the
// same capital rules (UpCaseChar), the text upper-cased once for the whole scan.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class FindTextMatch {
 public:
  // Characters of a value that take part in the match.
  static constexpr size_t kMatchedLength = 61;

  explicit FindTextMatch(std::string_view typed);  // the text as the operator typed it
  // The text anywhere in the first kMatchedLength bytes of `value`; trailing blanks
  // count, so a text ending in blanks can match them.
  bool FoundIn(std::span<const uint8_t> value) const;

 private:
  std::string upper_;
};
