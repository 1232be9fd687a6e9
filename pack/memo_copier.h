#pragma once
// Copies memos from the old memo file into the new one, in the layout the engine's
// AppendMemo gives: each memo its whole text (up to its first 0 or 26, or the end of
// the old file, however long) and the end bytes MemoEndBytes says, from the new file's next
// free block, taking (n div 512) + 1 blocks for the n bytes of the text and its first
// end byte; what lies between two memos reads as zeros. Block 0 of the new file gets
// NextBlock at the end.
//
// The old file is read a window at a time, and the new file written straight from the
// window in gathered writes: where the old bytes are already what the new file gets
// (a text, its two end bytes, the zeros up to the next block, and the next memo copied
// starting there), a run of such memos is one piece of the write. Other bytes (end
// bytes that were overwritten, a gap that is not zeros) are given from the copier's
// own; a memo elsewhere in the old file, behind the window or far ahead of it, is read
// by itself. Memory stays flat: one window, one buffer of memos read by themselves.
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
  // CreateMemoFile made it; the memos go from its NextBlock on, or from `first_block`.
  [[nodiscard]] DbStatus Start(MemoHandle& source, MemoHandle& target);
  [[nodiscard]] DbStatus Start(MemoHandle& source, MemoHandle& target, uint32_t first_block);
  // The memo of the old file's `block` copied; its new reference handed out. A block
  // that no memo of the old file can start at (0, or past its end) is 531; a memo that
  // would take NextBlock past its four bytes is 526.
  [[nodiscard]] DbStatus Copy(uint32_t block, std::string& block_text);
  // What is held written out and NextBlock put into block 0; then flushed.
  [[nodiscard]] DbStatus Finish();
  int64_t NextBlock() const { return next_block_; }

 private:
  enum class From : uint8_t { kWindow, kRead, kZeros, kEndBytes };
  struct Piece {  // bytes of the new file, in order from flushed_end_
    From from;
    size_t offset;  // into the window or read_
    size_t length;
  };

  // The text from `offset` through the window, moved on as the text runs past it.
  [[nodiscard]] DbStatus ScanText(int64_t& offset, int64_t& text_length);
  // The text from `offset` read by itself, piece by piece.
  [[nodiscard]] DbStatus ReadText(int64_t& offset, int64_t& text_length);
  [[nodiscard]] DbStatus MoveWindow(int64_t offset);
  int64_t WindowEnd() const { return window_start_ + static_cast<int64_t>(window_length_); }
  bool InWindow(int64_t offset) const { return offset >= window_start_ && offset < WindowEnd(); }
  std::span<const uint8_t> Window() const { return std::span(window_).first(window_length_); }
  // The window's bytes from `offset`, when they are all there and equal `expected`.
  bool WindowHolds(int64_t offset, std::span<const uint8_t> expected) const;
  [[nodiscard]] DbStatus QueueGap(size_t length);
  [[nodiscard]] DbStatus QueueEndBytes(int64_t after_text);
  [[nodiscard]] DbStatus Queue(From from, size_t offset, size_t length);
  [[nodiscard]] DbStatus WriteQueued();

  MemoHandle* source_ = nullptr;
  MemoHandle* target_ = nullptr;
  int64_t source_size_ = 0;
  std::vector<uint8_t> window_;
  int64_t window_start_ = 0;  // the old file's offset of window_[0]
  size_t window_length_ = 0;
  std::vector<uint8_t> read_;  // the bytes of memos read by themselves, until written
  std::vector<Piece> pieces_;
  std::vector<std::span<const uint8_t>> spans_;  // pieces_ as the write takes them
  size_t queued_bytes_ = 0;
  int64_t flushed_end_ = 0;      // where the first queued byte goes in the new file
  int64_t writeback_start_ = 0;  // from here on the disk has not been asked to write
  int64_t next_block_ = 1;
};
