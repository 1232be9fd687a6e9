#pragma once
// Memo texts: read from a memo's first block, appended at NextBlock, rewritten in place.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/memo_file.h"
#include "engine/status.h"

// Reads up to min(MaxMemoSize, text.size()) bytes from the memo's first block; a
// reference past the end of the file reads as an empty memo area. What the file did
// not fill becomes one byte 26 and then zeros; a full area without any 0 or 26 has its
// last byte made 26, so the text always ends inside the area. A reference to block 0
// or beyond (2^31 - 1) / 512 is refused with kDamagedMemo.
[[nodiscard]] DbStatus ReadMemo(MemoHandle& memo, std::span<uint8_t> text, std::string_view block_text);
// Writes the text (to its first 0 or 26, at most MaxMemoSize - 1 characters, the
// terminator put into the caller's buffer) at NextBlock and hands out its BlockText.
// A negative or absurd NextBlock is refused with kDamagedMemo.
[[nodiscard]] DbStatus AppendMemo(MemoHandle& memo, std::span<uint8_t> text, std::string& block_text);
// A reference at or past the end of the file (or to block 0) is refused with kDamagedMemo.
[[nodiscard]] DbStatus RewriteMemo(MemoHandle& memo, std::span<uint8_t> text, std::string_view block_text);
