/*
 * Makes the keep-or-lose marks by counting through the bits of an integer while `count` is small,
 * and past that by collecting chosen patterns with repeats dropped, in an order fixed by `count`
 * and `seed`.
 */
#include "tests/support/unflushed_subsets.h"

#include <algorithm>
#include <random>

namespace test_support {
namespace {
constexpr int kDrawnSubsets = 8;
}  // namespace

std::vector<std::vector<bool>> UnflushedSubsets(size_t count, uint32_t seed) {
  std::vector<std::vector<bool>> subsets;
  if (count <= kEveryUnflushedSubsetUpTo) {
    // Bit k is the mark of write k: with count 3, bits 5 keeps writes 0 and 2. Count 0 gives one
    // empty subset.
    for (uint32_t bits = 0; bits < (1u << count); ++bits) {
      std::vector<bool> kept(count);
      for (size_t k = 0; k < count; ++k) kept[k] = ((bits >> k) & 1u) != 0;
      subsets.push_back(kept);
    }
    return subsets;
  }
  const auto add = [&](std::vector<bool> kept) {
    if (std::find(subsets.begin(), subsets.end(), kept) == subsets.end()) subsets.push_back(std::move(kept));
  };
  add(std::vector<bool>(count, false));
  add(std::vector<bool>(count, true));
  for (size_t k = 0; k < count; ++k) {
    std::vector<bool> alone(count, false);
    alone[k] = true;
    add(alone);
    std::vector<bool> all_but(count, true);
    all_but[k] = false;
    add(all_but);
  }
  // Lengths 1 and count - 1 repeat subsets added above, so 9 writes gain 6 here.
  for (size_t length = 1; length < count; ++length) {
    std::vector<bool> prefix(count, false);
    std::fill_n(prefix.begin(), length, true);
    add(prefix);
  }
  std::mt19937 random(seed);
  for (int drawn = 0; drawn < kDrawnSubsets; ++drawn) {
    std::vector<bool> kept(count);
    for (size_t k = 0; k < count; ++k) kept[k] = (random() & 1u) != 0;
    add(kept);
  }
  return subsets;
}

}  // namespace test_support
