#pragma once
// Little-endian values in file bytes: 16-bit words, and the signed 32-bit values the
// table header holds, and the unsigned NextBlock of memo block 0.
#include <cstdint>
#include <span>

inline uint16_t WordFromBytes(std::span<const uint8_t, 2> bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline void WordToBytes(uint16_t value, std::span<uint8_t, 2> bytes) {
  bytes[0] = static_cast<uint8_t>(value & 0xFF);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

int32_t LongFromBytes(std::span<const uint8_t, 4> bytes);
void LongToBytes(int32_t value, std::span<uint8_t, 4> bytes);

// The same four bytes unsigned, as NextBlock holds them: up to 2^32 - 1 blocks.
uint32_t UnsignedLongFromBytes(std::span<const uint8_t, 4> bytes);
void UnsignedLongToBytes(uint32_t value, std::span<uint8_t, 4> bytes);
