#include "pack/memo_copier.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/memo_text.h"
#include "engine/text.h"

namespace {
constexpr size_t kWindowBytes = 1024 * 1024;      // the old file read at a time
constexpr size_t kReadBytes = 256 * 1024;         // memos read by themselves held at most
constexpr size_t kFirstPiece = 4096;              // a memo read by itself reads no more at first
constexpr size_t kMostPieces = 1024;              // a gathered write goes out with this many pieces at most
constexpr int64_t kWritebackBytes = 1024 * 1024;  // the disk asked to write in spans this long

constexpr std::array<uint8_t, 2> kEndPair = {kMemoEnd, kMemoEnd};
constexpr std::array<uint8_t, kMemoBlockSize> kZeros{};

int64_t BlockOffset(int64_t block) { return block * kMemoBlockSize; }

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

bool AllZero(std::span<const uint8_t> bytes) {
  return bytes.empty() || (bytes[0] == 0 && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
}
}  // namespace

DbStatus MemoCopier::Start(MemoHandle& source, MemoHandle& target) {
  return Start(source, target, target.next_block < 1 ? 1 : static_cast<uint32_t>(target.next_block));
}

DbStatus MemoCopier::Start(MemoHandle& source, MemoHandle& target, uint32_t first_block) {
  source_ = &source;
  target_ = &target;
  window_.assign(kWindowBytes, 0);
  window_start_ = 0;
  window_length_ = 0;
  read_.clear();
  read_.reserve(kReadBytes + kReadBytes);
  pieces_.clear();
  pieces_.reserve(kMostPieces + 8);
  queued_bytes_ = 0;
  next_block_ = first_block;
  flushed_end_ = BlockOffset(next_block_);
  writeback_start_ = flushed_end_;
  platform::AdviseSequential(source.file);
  return platform::FileSize(source.file, source_size_);
}

DbStatus MemoCopier::Copy(uint32_t block, std::string& block_text) {
  if (block < 1 || BlockOffset(block) >= source_size_) return kDamagedMemo;
  // What lies between the memos is never written by an append: it reads as zeros.
  const int64_t queued_end = flushed_end_ + static_cast<int64_t>(queued_bytes_);
  DbStatus status = QueueGap(static_cast<size_t>(BlockOffset(next_block_) - queued_end));
  if (status != kOk) return status;

  // A memo in the window or a little past it is read through the window, which moves
  // on; one behind it or far ahead is read by itself.
  int64_t offset = BlockOffset(block);
  int64_t text_length = 0;
  const bool moving_on =
      window_length_ == 0 || (offset >= window_start_ && offset < WindowEnd() + static_cast<int64_t>(kWindowBytes));
  status = moving_on ? ScanText(offset, text_length) : ReadText(offset, text_length);
  if (status != kOk) return status;

  // Only as far as NextBlock's four bytes go: the pack fails past them (a 531 would
  // only blank this call's reference).
  const int64_t blocks = (text_length + 1) / kMemoBlockSize + 1;
  if (next_block_ + blocks > kLastMemoBlock) return kPositionOutOfRange;
  if ((status = QueueEndBytes(offset)) != kOk) return status;
  block_text = BlockTextOf(next_block_);
  // The blocks are counted by the text and its first end byte, as the engine's append counts them.
  next_block_ += blocks;
  return kOk;
}

DbStatus MemoCopier::Finish() {
  DbStatus status = WriteQueued();
  // NextBlock only: the rest of block 0 (the pack's stamp) stays.
  std::array<uint8_t, 4> next_block{};
  for (size_t i = 0; i < next_block.size(); ++i) next_block[i] = static_cast<uint8_t>(next_block_ >> (8 * i));
  target_->next_block = next_block_;
  if (status == kOk) status = platform::SeekFile(target_->file, 0);
  if (status == kOk) status = platform::WriteAll(target_->file, next_block);
  if (status == kOk) status = FlushMemoFile(*target_);
  return status;
}

DbStatus MemoCopier::ScanText(int64_t& offset, int64_t& text_length) {
  for (;;) {
    if (!InWindow(offset)) {
      const DbStatus status = MoveWindow(offset);
      if (status != kOk) return status;
      if (!InWindow(offset)) return kOk;  // the file ends here
    }
    const size_t at = static_cast<size_t>(offset - window_start_);
    const std::span<const uint8_t> bytes = Window().subspan(at);
    const size_t length = TextLength(bytes);
    const DbStatus status = Queue(From::kWindow, at, length);
    if (status != kOk) return status;
    text_length += static_cast<int64_t>(length);
    offset += static_cast<int64_t>(length);
    if (length < bytes.size() || offset >= source_size_) return kOk;
  }
}

DbStatus MemoCopier::ReadText(int64_t& offset, int64_t& text_length) {
  size_t piece = kFirstPiece;  // most memos end within it
  for (;;) {
    DbStatus status = kOk;
    if (read_.size() >= kReadBytes) status = WriteQueued();
    const size_t start = read_.size();
    read_.resize(start + static_cast<size_t>(std::min<int64_t>(piece, source_size_ - offset)));
    size_t got = 0;
    if (status == kOk) status = platform::SeekFile(source_->file, offset);
    if (status == kOk) status = platform::ReadUpTo(source_->file, std::span(read_).subspan(start), got);
    if (status != kOk) {
      read_.resize(start);
      return status;
    }
    const size_t length = TextLength(std::span(read_).subspan(start, got));
    read_.resize(start + length);
    status = Queue(From::kRead, start, length);
    if (status != kOk) return status;
    text_length += static_cast<int64_t>(length);
    offset += static_cast<int64_t>(length);
    if (length < got || got == 0 || offset >= source_size_) return kOk;
    piece = kReadBytes;
  }
}

DbStatus MemoCopier::MoveWindow(int64_t offset) {
  // The queued pieces may lie in the window: out they go before it is read over.
  DbStatus status = WriteQueued();
  if (status != kOk) return status;
  window_start_ = offset;
  window_length_ = 0;
  status = platform::SeekFile(source_->file, offset);
  if (status == kOk) status = platform::ReadUpTo(source_->file, window_, window_length_);
  if (status != kOk) window_length_ = 0;
  return status;
}

bool MemoCopier::WindowHolds(int64_t offset, std::span<const uint8_t> expected) const {
  if (!InWindow(offset) || offset + static_cast<int64_t>(expected.size()) > WindowEnd()) return false;
  return std::equal(expected.begin(), expected.end(), Window().begin() + (offset - window_start_));
}

DbStatus MemoCopier::QueueGap(size_t length) {
  // Zeros after the last piece taken from the window go with it: a run of memos stays one piece.
  if (!pieces_.empty() && pieces_.back().from == From::kWindow) {
    const size_t at = pieces_.back().offset + pieces_.back().length;
    if (at + length <= window_length_ && AllZero(Window().subspan(at, length))) {
      return Queue(From::kWindow, at, length);
    }
  }
  for (size_t left = length; left > 0;) {  // a gap is shorter than a block
    const size_t take = std::min(left, kZeros.size());
    if (const DbStatus status = Queue(From::kZeros, 0, take); status != kOk) return status;
    left -= take;
  }
  return kOk;
}

DbStatus MemoCopier::QueueEndBytes(int64_t after_text) {
  if (WindowHolds(after_text, kEndPair)) {
    return Queue(From::kWindow, static_cast<size_t>(after_text - window_start_), kEndPair.size());
  }
  return Queue(From::kEndBytes, 0, kEndPair.size());
}

DbStatus MemoCopier::Queue(From from, size_t offset, size_t length) {
  if (length == 0) return kOk;
  queued_bytes_ += length;
  if (!pieces_.empty()) {
    Piece& last = pieces_.back();
    if (last.from == from && (from == From::kWindow || from == From::kRead) && last.offset + last.length == offset) {
      last.length += length;
      return kOk;
    }
  }
  pieces_.push_back({from, offset, length});
  return pieces_.size() >= kMostPieces ? WriteQueued() : DbStatus(kOk);
}

DbStatus MemoCopier::WriteQueued() {
  if (pieces_.empty()) return kOk;
  spans_.clear();
  for (const Piece& piece : pieces_) {
    switch (piece.from) {
      case From::kWindow: spans_.push_back(Window().subspan(piece.offset, piece.length)); break;
      case From::kRead: spans_.push_back(std::span<const uint8_t>(read_).subspan(piece.offset, piece.length)); break;
      case From::kZeros: spans_.push_back(std::span(kZeros).first(piece.length)); break;
      case From::kEndBytes: spans_.push_back(kEndPair); break;
    }
  }
  DbStatus status = platform::SeekFile(target_->file, flushed_end_);
  if (status == kOk) status = platform::WriteGathered(target_->file, spans_);
  flushed_end_ += static_cast<int64_t>(queued_bytes_);
  pieces_.clear();
  read_.clear();
  queued_bytes_ = 0;
  if (status != kOk) return status;
  // The disk writes the memos while the next ones are gathered, not all at the flush.
  if (flushed_end_ - writeback_start_ >= kWritebackBytes) {
    platform::StartWriteback(target_->file, writeback_start_, flushed_end_ - writeback_start_);
    writeback_start_ = flushed_end_;
  }
  return kOk;
}
