#pragma once
// The memo file: 512-byte blocks, block 0 holding NextBlock, each memo its text and
// one byte 26 from its first block. A record's memo field holds the first block
// number as 10 right-aligned characters (its BlockText).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/settings.h"
#include "engine/status.h"
#include "platform/files.h"

constexpr int kMemoBlockSize = 512;
constexpr int kBlockTextWidth = 10;
constexpr uint8_t kMemoEnd = 26;

struct MemoHandle {
  platform::File File;
  int16_t Status = 0;  // 519 until the open completes, 505 while open, 0 when closed
  int32_t NextBlock = 0;
  uint8_t LockState = 0;  // 1 = the memo file lock is held through this handle
  uint8_t ShareMode = 0;  // 1 for open mode 0, 32 for mode 1, 64 for mode 2
  std::string Name;       // for RefreshMemoFile's reopen
};

// A fresh 513-byte file: block 0 with NextBlock = 1, then one byte 26. Closed again.
[[nodiscard]] DbStatus CreateMemoFile(const std::string& name);
[[nodiscard]] DbStatus OpenMemoFile(const std::string& name, int open_mode, std::unique_ptr<MemoHandle>& out);
// The close's result; the handle is freed and set to none in every case.
[[nodiscard]] DbStatus CloseMemoFile(std::unique_ptr<MemoHandle>& memo);
[[nodiscard]] DbStatus ReadMemoHeader(MemoHandle& memo);
[[nodiscard]] DbStatus WriteMemoHeader(MemoHandle& memo);
// Reopens the file and re-reads NextBlock. The memo file lock went with the closed
// file, so the handle's lock bit is cleared: take the lock again after a refresh.
[[nodiscard]] DbStatus RefreshMemoFile(MemoHandle& memo);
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
[[nodiscard]] DbStatus LockMemoFile(MemoHandle& memo, uint8_t lock_mode);
// Flushes the open memo file to stable storage.
[[nodiscard]] DbStatus FlushMemoFile(MemoHandle& memo);

int32_t LongFromBytes(std::span<const uint8_t, 4> bytes);
void LongToBytes(int32_t value, std::span<uint8_t, 4> bytes);
// Modes: T/t strip trailing blanks and NULs, L/l leading blanks, E/e every blank.
std::string TrimText(std::string_view text, char mode);
std::string StripTrailing(std::string_view text);
// The block number as 10 right-aligned digits, and back (leading blanks skipped).
std::string BlockTextOf(int32_t block);
bool BlockFromText(std::string_view block_text, int32_t& block);
