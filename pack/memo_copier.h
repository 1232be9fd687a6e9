#pragma once
// Copies memos from the old memo file into the new one, in the layout the engine's
// AppendMemo gives: each memo its whole text (up to its first 0 or 26, or the end of
// the old file, however long) and the end bytes MemoEndBytes says, from the new file's next
// free block, taking (n div 512) + 1 blocks for the n bytes of the text and its first
// end byte. The old file is read through a window and the new one written in large
// chunks, so a memo costs no system call of its own; block 0 of the new file is
// written at the end by the engine.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/memo_file.h"
#include "engine/status.h"
#include "platform/files.h"

class MemoCopier {
 public:
  // `source`: the old memo file, only read. `target`: the new one, open and as
  // CreateMemoFile made it.
  [[nodiscard]] DbStatus Start(MemoHandle& source, MemoHandle& target);
  // The memo of the old file's `block` copied; its new BlockText handed out. A block
  // that no memo of the old file can start at (0, or past its end) is 531; a memo that
  // would take the new file past 2^31 - 1 bytes is 526.
  [[nodiscard]] DbStatus Copy(int32_t block, std::string& block_text);
  // What is held written out and NextBlock put into block 0; then flushed.
  [[nodiscard]] DbStatus Finish();

 private:
  // Up to `length` bytes of the old file from `offset`, from the window when it
  // holds them; a read moving on through the file moves the window, one out of
  // order is read by itself.
  [[nodiscard]] DbStatus Fetch(int64_t offset, size_t length, std::span<const uint8_t>& bytes);
  [[nodiscard]] DbStatus WriteHeld();

  MemoHandle* source_ = nullptr;
  MemoHandle* target_ = nullptr;
  int64_t source_size_ = 0;
  std::vector<uint8_t> window_;
  int64_t window_start_ = 0;
  size_t window_length_ = 0;
  std::vector<uint8_t> single_;
  std::vector<uint8_t> held_;  // new memos not yet written, from file offset held_start_
  int64_t held_start_ = 0;
  int32_t next_block_ = 1;
};
