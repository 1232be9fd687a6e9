#pragma once
// Which of a power cut's unflushed writes a test keeps on the disk.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// Up to this many unflushed writes every subset is tried.
constexpr size_t kEveryUnflushedSubsetUpTo = 8;

// The subsets of `count` unflushed writes to try, each a mark per write (true: it
// reached the disk). Up to kEveryUnflushedSubsetUpTo writes, every subset. Beyond,
// a fixed set that stays the same from run to run: none and all (the page cache not
// written back at all, or wholly); each write alone and all but each one (every write
// that may reach the disk before, or after, the others); each prefix (a write-back in
// order, cut short anywhere); and a few subsets drawn with `seed`, for pairs the
// others miss.
std::vector<std::vector<bool>> UnflushedSubsets(size_t count, uint32_t seed = 1);

}  // namespace test_support
