/*
 * Turns the padded decimal text of a memo reference into a block number and back, the reader being
 * laxer about blanks than the writer.
 */
#include "pack/memo_reference.h"

#include "engine/memo_file.h"

bool BlockOfReference(std::string_view reference, uint32_t& block) {
  const size_t first = reference.find_first_not_of(' ');
  const size_t last = reference.find_last_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::string_view digits = reference.substr(first, last - first + 1);
  // Ten digits at most keep the 64-bit value from wrapping, so the range check after the loop sees
  // the true number.
  if (digits.size() > static_cast<size_t>(kBlockTextWidth)) return false;
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > kLastMemoBlock) return false;
  block = static_cast<uint32_t>(value);
  return true;
}

std::string ReferenceOfBlock(uint32_t block) {
  // Digits from the right, blanks before them: one string, no joining (once per call packed).
  std::string reference(static_cast<size_t>(kBlockTextWidth), ' ');
  size_t at = reference.size();
  // The body runs before the test so that block 0 still gets its one digit.
  do {
    reference[--at] = static_cast<char>('0' + block % 10);
    block /= 10;
  } while (block > 0);
  return reference;
}
