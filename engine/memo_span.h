#pragma once
// Memos that lie together in the memo file, read in one piece: a scan over the memos of
// many records costs one read for a run of them instead of one or more for each memo.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/memo_file.h"
#include "engine/status.h"

// The bytes of the memo file from block `first_block` on into `out`, as far as the file
// goes: `got` tells how many. No lock is taken here.
[[nodiscard]] DbStatus ReadMemoBlocks(MemoHandle& memo, int64_t first_block, std::span<uint8_t> out, size_t& got);

// The text of the memo that starts at block `block`, out of `bytes` read from block
// `first_block` on: its bytes up to its first end byte 26. None when that end is not
// within `bytes` or within `most` bytes, or the block lies outside them: then the memo
// must be read by itself.
std::optional<std::span<const uint8_t>> MemoTextIn(std::span<const uint8_t> bytes, int64_t first_block, int64_t block,
                                                   size_t most);
