#pragma once
// A decimal number right-aligned in `width` columns; a wider number takes the room it needs.
#include <cstddef>
#include <cstdint>
#include <string>

inline std::string RightAligned(int64_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}
