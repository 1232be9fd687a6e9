#pragma once
// Little-endian 16-bit values in file bytes (the 32-bit ones are in memo.h).
#include <cstdint>
#include <span>

inline uint16_t WordFromBytes(std::span<const uint8_t, 2> bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline void WordToBytes(uint16_t value, std::span<uint8_t, 2> bytes) {
  bytes[0] = static_cast<uint8_t>(value & 0xFF);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}
