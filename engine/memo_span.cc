/*
 * Reads a run of memo blocks in one call, then finds single memos in those bytes without touching
 * the file again. Both steps must be given the same first_block, since positions in the buffer
 * count from it.
 */
#include "engine/memo_span.h"

#include <algorithm>
#include <cstring>

#include "engine/file_steps.h"

DbStatus ReadMemoBlocks(MemoHandle& memo, int64_t first_block, std::span<uint8_t> out, size_t& got) {
  got = 0;
  if (memo.status == kMemoNotOpen) return kMemoNotOpen;
  if (first_block < 1) return kDamagedMemo;  // block 0 is NextBlock's, never a memo
  const DbStatus status = SeekTo(memo.file, first_block * kMemoBlockSize);
  if (status != kOk) return status;
  return platform::ReadUpTo(memo.file, out, got);
}

std::optional<std::span<const uint8_t>> MemoTextIn(std::span<const uint8_t> bytes, int64_t first_block, int64_t block,
                                                   size_t most) {
  if (block < first_block) return std::nullopt;
  // With first_block 10, block 12 starts at byte 1024 of bytes.
  const int64_t start = (block - first_block) * kMemoBlockSize;
  if (start >= static_cast<int64_t>(bytes.size())) return std::nullopt;
  const std::span<const uint8_t> from = bytes.subspan(static_cast<size_t>(start));
  const std::span<const uint8_t> area = from.first(std::min(from.size(), most));
  // memchr: a memo find looks for the end of every memo, and it is the fast search.
  const void* end = std::memchr(area.data(), kMemoEnd, area.size());
  // Without an end byte the text may be cut short, so none is returned; a memo whose first byte is
  // 26 gives an empty span instead.
  if (end == nullptr) return std::nullopt;
  return area.first(static_cast<size_t>(static_cast<const uint8_t*>(end) - area.data()));
}
