#pragma once
// Memo texts: read from a memo's first block, appended at NextBlock, rewritten in place.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/memo_file.h"
#include "engine/status.h"

// The bytes 26 that end a memo of `text_length` characters. dBase III and the readers
// built on it end a memo at two. An appended memo always has room for both: where its
// text and one 26 fill their last block exactly, NextBlock has passed over the next
// block too, which is the memo's own. A memo rewritten in place may not own that block
// (its first append may have counted one byte less): there it is one.
enum class MemoPlace { kAppended, kInPlace };
size_t MemoEndBytes(size_t text_length, MemoPlace place);

// Reads from the memo's first block up to min(options.max_memo_size, text.size()) bytes, the
// end of the file, or a little past the first byte 26 (the read goes in pieces); a
// reference past the end of the file reads as an empty memo area. What was not read
// becomes one byte 26 and then zeros; a full area without any 0 or 26 has its last
// byte made 26, so the text always ends inside the area (a longer memo is cut there). A reference to block 0
// is refused with kDamagedMemo.
[[nodiscard]] DbStatus ReadMemo(MemoHandle& memo, std::span<uint8_t> text, std::string_view block_text);
// Writes the text (to its first 0 or 26, at most options.max_memo_size - 1 characters) and its
// end bytes at NextBlock and hands out its BlockText. The end bytes go into the
// caller's buffer after the text, as far as its area reaches. NextBlock moves on by
// (n div 512) + 1 blocks for the text and its first end byte, n bytes. A NextBlock
// below the blocks the file uses (a memo written, its header not) gives way to the
// block after the file's end, so no stored memo is overwritten.
// A NextBlock of 0, or past the file's end by more than the longest memo
// (options.max_memo_size) and one block, is refused with kDamagedMemo. A memo that would
// take NextBlock past 2^32 - 1 is refused with kMemoFull; nothing is written then.
[[nodiscard]] DbStatus AppendMemo(MemoHandle& memo, std::span<uint8_t> text, std::string& block_text);
// The text and its end bytes written in place: the caller has made sure that the memo
// keeps within the blocks of the one it replaces. A reference at or past the end of
// the file (or to block 0) is refused with kDamagedMemo.
[[nodiscard]] DbStatus RewriteMemo(MemoHandle& memo, std::span<uint8_t> text, std::string_view block_text);
