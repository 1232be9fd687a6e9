#include "pack/memo_copier.h"

#include <algorithm>
#include <cstring>

#include "engine/memo_text.h"
#include "engine/text.h"

namespace {
constexpr size_t kWindowBytes = 256 * 1024;
constexpr size_t kHeldBytes = 256 * 1024;
constexpr size_t kFirstPiece = 4096;  // a memo read out of order reads no more at first
// The blocks a new memo file can have: offsets stay within 2^31 - 1.
constexpr int64_t kMaxNewBlock = INT32_MAX / kMemoBlockSize + 1;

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
  held_.reserve(kHeldBytes + kWindowBytes + kMemoBlockSize);
  next_block_ = target.next_block;
  held_start_ = BlockOffset(next_block_);
  return platform::FileSize(source.file, source_size_);
}

DbStatus MemoCopier::Copy(int32_t block, std::string& block_text) {
  if (block < 1 || BlockOffset(block) >= source_size_) return kDamagedMemo;
  const int64_t position = BlockOffset(next_block_);
  DbStatus status = kOk;
  if (static_cast<size_t>(position - held_start_) > kHeldBytes) {
    if ((status = WriteHeld()) != kOk) return status;
    held_start_ = position;
  }
  // What lies between the memos is never written by an append either: it reads as zeros.
  held_.resize(static_cast<size_t>(position - held_start_), 0);

  // The text runs to its first 0 or 26, or to the end of the file, however long it is:
  // taken piece by piece, the held memos written out whenever they fill the buffer.
  int64_t offset = BlockOffset(block);
  size_t piece = kFirstPiece;  // most memos end within it
  int64_t text_length = 0;
  for (;;) {
    std::span<const uint8_t> bytes;
    status = Fetch(offset, static_cast<size_t>(std::min<int64_t>(piece, source_size_ - offset)), bytes);
    if (status != kOk) return status;
    const size_t length = TextLength(bytes);
    held_.insert(held_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    text_length += static_cast<int64_t>(length);
    offset += static_cast<int64_t>(length);
    if (length < bytes.size() || bytes.empty() || offset >= source_size_) break;
    if (held_.size() >= kHeldBytes && (status = WriteHeld()) != kOk) return status;
    piece = kWindowBytes;
  }
  // Past the 2^31 - 1 bytes of a DOS file no engine could read the new file: the pack
  // fails (a 531 would only blank this call's reference).
  const int64_t blocks = (text_length + 1) / kMemoBlockSize + 1;
  if (next_block_ + blocks > kMaxNewBlock) return kPositionOutOfRange;
  held_.insert(held_.end(), MemoEndBytes(static_cast<size_t>(text_length), MemoPlace::kAppended), kMemoEnd);

  block_text = BlockTextOf(next_block_);
  // The blocks are counted by the text and its first end byte, as the engine's append counts them.
  next_block_ += static_cast<int32_t>(blocks);
  return kOk;
}

DbStatus MemoCopier::Finish() {
  DbStatus status = WriteHeld();
  target_->next_block = next_block_;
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
  DbStatus status = platform::SeekFile(source_->file, offset);
  if (status == kOk) status = platform::ReadUpTo(source_->file, buffer, got);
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
  DbStatus status = platform::SeekFile(target_->file, held_start_);
  if (status == kOk) status = platform::WriteAll(target_->file, held_);
  // The disk writes the memos while the next ones are gathered, not all at the flush.
  if (status == kOk) platform::StartWriteback(target_->file, held_start_, static_cast<int64_t>(held_.size()));
  held_start_ += static_cast<int64_t>(held_.size());  // a long memo goes on from there
  held_.clear();
  return status;
}
