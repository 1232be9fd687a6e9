#pragma once
// A small pseudo-random generator (SplitMix64) whose output is fixed by its seed on
// every platform and library version, unlike the distributions of <random>.
#include <cstdint>
#include <span>

class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // 0 .. bound - 1 (bound > 0); the modulo bias is far below anything the data shows.
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }
  // low .. high inclusive.
  int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<uint32_t>(high - low + 1))); }
  bool Percent(int percent) { return Below(100) < static_cast<uint32_t>(percent); }

  template <typename T>
  const T& Pick(std::span<const T> choices) {
    return choices[Below(static_cast<uint32_t>(choices.size()))];
  }

 private:
  uint64_t state_;
};
