// 32-bit little-endian values: signed in the table header, unsigned in memo block 0.
#include "engine/byte_coding.h"

uint32_t UnsignedLongFromBytes(std::span<const uint8_t, 4> bytes) {
  // Each byte is widened before its shift: uint8_t promotes to signed int, too small for 0x80
  // shifted by 24.
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void UnsignedLongToBytes(uint32_t value, std::span<uint8_t, 4> bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The bit pattern is kept, so four bytes of 0xFF read as -1 here and as 4294967295 unsigned.
int32_t LongFromBytes(std::span<const uint8_t, 4> bytes) { return static_cast<int32_t>(UnsignedLongFromBytes(bytes)); }

void LongToBytes(int32_t value, std::span<uint8_t, 4> bytes) {
  UnsignedLongToBytes(static_cast<uint32_t>(value), bytes);
}
