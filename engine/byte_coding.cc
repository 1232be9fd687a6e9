// Signed 32-bit little-endian values, as the table header and memo block 0 hold them.
#include "engine/byte_coding.h"

int32_t LongFromBytes(std::span<const uint8_t, 4> bytes) {
  uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                   (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return static_cast<int32_t>(value);
}

void LongToBytes(int32_t value, std::span<uint8_t, 4> bytes) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}
