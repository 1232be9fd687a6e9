#include "pack/memo_copier.h"

#include <algorithm>
#include <cstring>

#include "engine/memo_text.h"
#include "engine/settings.h"
#include "engine/text.h"

namespace {
constexpr size_t kWindowBytes = 256 * 1024;
constexpr size_t kHeldBytes = 256 * 1024;

int64_t BlockOffset(int32_t block) { return static_cast<int64_t>(block) * kMemoBlockSize; }

// The bytes before the first 0 or 26: two memchr passes, the copy's inner loop.
size_t TextLength(std::span<const uint8_t> bytes) {
  size_t length = bytes.size();
  for (const int end : {int{kMemoEnd}, 0}) {
    if (const void* found = std::memchr(bytes.data(), end, length)) {
      length = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes.data());
    }
  }
  return length;
}
}  // namespace

DbStatus MemoCopier::Start(MemoHandle& source, MemoHandle& target) {
  source_ = &source;
  target_ = &target;
  window_.assign(kWindowBytes, 0);
  window_start_ = 0;
  window_length_ = 0;
  held_.clear();
  held_.reserve(kHeldBytes + static_cast<size_t>(Settings.MaxMemoSize) + kMemoBlockSize);
  next_block_ = target.NextBlock;
  held_start_ = BlockOffset(next_block_);
  return platform::FileSize(source.File, source_size_);
}

DbStatus MemoCopier::Copy(int32_t block, std::string& block_text) {
  if (Settings.MaxMemoSize < 3) return kNoMemory;  // as the engine's memo read
  if (block < 1 || BlockOffset(block) >= source_size_) return kDamagedMemo;
  const size_t limit = static_cast<size_t>(Settings.MaxMemoSize);
  const int64_t offset = BlockOffset(block);
  std::span<const uint8_t> bytes;
  DbStatus status = Fetch(offset, static_cast<size_t>(std::min<int64_t>(limit, source_size_ - offset)), bytes);
  if (status != kOk) return status;

  // The text runs to its first 0 or 26; a longer one keeps MaxMemoSize - 1 bytes.
  const std::span<const uint8_t> text = bytes.first(TextLength(bytes.first(std::min(bytes.size(), limit - 1))));
  const size_t end_bytes = MemoEndBytes(text.size(), MemoPlace::kAppended);

  const int64_t position = BlockOffset(next_block_);
  if (static_cast<size_t>(position - held_start_) + text.size() + end_bytes > kHeldBytes) {
    if ((status = WriteHeld()) != kOk) return status;
    held_start_ = position;
  }
  // What lies between the memos is never written by an append either: it reads as zeros.
  held_.resize(static_cast<size_t>(position - held_start_), 0);
  held_.insert(held_.end(), text.begin(), text.end());
  held_.insert(held_.end(), end_bytes, kMemoEnd);

  block_text = BlockTextOf(next_block_);
  // The blocks are counted by the text and its first end byte, as the engine's append counts them.
  next_block_ += static_cast<int32_t>((text.size() + 1) / kMemoBlockSize) + 1;
  return kOk;
}

DbStatus MemoCopier::Finish() {
  DbStatus status = WriteHeld();
  target_->NextBlock = next_block_;
  if (status == kOk) status = WriteMemoHeader(*target_);
  if (status == kOk) status = FlushMemoFile(*target_);
  return status;
}

DbStatus MemoCopier::Fetch(int64_t offset, size_t length, std::span<const uint8_t>& bytes) {
  const int64_t window_end = window_start_ + static_cast<int64_t>(window_length_);
  if (offset >= window_start_ && offset + static_cast<int64_t>(length) <= window_end) {
    bytes = std::span<const uint8_t>(window_).subspan(static_cast<size_t>(offset - window_start_), length);
    return kOk;
  }
  const bool moving_on = offset >= window_start_ && offset < window_end + static_cast<int64_t>(kWindowBytes);
  std::vector<uint8_t>& buffer = moving_on || window_length_ == 0 ? window_ : single_;
  if (&buffer == &single_) single_.resize(length);
  size_t got = 0;
  DbStatus status = platform::SeekFile(source_->File, offset);
  if (status == kOk) status = platform::ReadUpTo(source_->File, buffer, got);
  if (&buffer == &window_) {
    window_start_ = offset;
    window_length_ = status == kOk ? got : 0;
  }
  if (status != kOk) return status;
  bytes = std::span<const uint8_t>(buffer).first(std::min(got, length));
  return kOk;
}

DbStatus MemoCopier::WriteHeld() {
  if (held_.empty()) return kOk;
  DbStatus status = platform::SeekFile(target_->File, held_start_);
  if (status == kOk) status = platform::WriteAll(target_->File, held_);
  // The disk writes the memos while the next ones are gathered, not all at the flush.
  if (status == kOk) platform::StartWriteback(target_->File, held_start_, static_cast<int64_t>(held_.size()));
  held_.clear();
  return status;
}
