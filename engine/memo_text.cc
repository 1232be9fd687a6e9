// Memo texts: read from a memo's first block, appended at NextBlock, rewritten in place.
#include "engine/memo_text.h"

#include <algorithm>

#include "engine/file_steps.h"
#include "engine/memo_file.h"
#include "engine/text.h"

namespace {

// The first read of a memo: most end within it.
constexpr size_t kFirstReadPiece = 4096;

int64_t BlockOffset(int64_t block) { return block * kMemoBlockSize; }

// Block 0 holds NextBlock and is never a memo.
DbStatus MemoReference(std::string_view block_text, int64_t& block) {
  if (!BlockFromText(block_text, block)) return kFieldNotFound;
  if (block < 1) return kDamagedMemo;
  return kOk;
}

// The part of the caller's buffer that a text may use.
std::span<uint8_t> TextArea(const MemoHandle& memo, std::span<uint8_t> text) {
  const int32_t most = memo.options.max_memo_size;
  const size_t limit = most > 0 ? static_cast<size_t>(most) : 0;
  return text.first(std::min(limit, text.size()));
}

// The n bytes the text and its first end byte take, the buffer left as it is.
size_t TextLength(std::span<const uint8_t> area) {
  size_t n = 1;
  while (n < area.size() && area[n - 1] != 0 && area[n - 1] != kMemoEnd) ++n;
  return n;
}

// Counts the n bytes the text and its first end byte take, and puts that end byte
// into the caller's buffer where a 0 or the end of the area stood.
size_t ScanText(std::span<uint8_t> area) {
  const size_t n = TextLength(area);
  const size_t at = n - 1;
  if (area[at] == 0) area[at] = kMemoEnd;
  if (n >= area.size()) area[at] = kMemoEnd;
  return n;
}

// Writes the scanned text, its first end byte and, where it fits, the second. The
// second goes into the caller's buffer after the first, so that the memo is one write;
// only a text that fills its whole area has it written by itself.
DbStatus WriteText(platform::File& file, std::span<uint8_t> area, size_t n, MemoPlace place) {
  if (MemoEndBytes(n - 1, place) == 1) return WriteFrom(file, area.first(n));
  if (n < area.size()) {
    area[n] = kMemoEnd;
    return WriteFrom(file, area.first(n + 1));
  }
  static constexpr uint8_t kSecondEnd[] = {kMemoEnd};
  const DbStatus status = WriteFrom(file, area.first(n));
  return status == kOk ? WriteFrom(file, kSecondEnd) : status;
}

// What the file did not fill reads as the end of the text, never as an earlier
// read's leftovers; a full area without any end byte ends in one.
void TerminateArea(std::span<uint8_t> area, size_t got) {
  if (area.empty()) return;
  if (got < area.size()) {
    area[got] = kMemoEnd;
    std::fill(area.begin() + static_cast<std::ptrdiff_t>(got) + 1, area.end(), uint8_t{0});
    return;
  }
  const bool ended = std::any_of(area.begin(), area.end(), [](uint8_t c) { return c == 0 || c == kMemoEnd; });
  if (!ended) area.back() = kMemoEnd;
}

// The blocks the longest memo takes: its text (at most max_memo_size - 1 bytes) and its
// first end byte.
int64_t LongestMemoBlocks(const MemoHandle& memo) {
  return (std::max<int64_t>(memo.options.max_memo_size, 1) - 1) / kMemoBlockSize + 1;
}

// The block a new memo starts at. NextBlock may point one block past the file's last
// one (a memo of a whole number of blocks leaves its last block unwritten), and further
// by one memo at most: a power cut may keep block 0 and lose the text it counts, whose
// blocks then stay a hole that no record names. Further still is damage. It may lie below the blocks in use when a memo
// was written and its header was not: the memo then goes after the file's end, so it overwrites no other memo. A file's
// last byte alone in its block is no memo's text (a fresh file's end byte, or the second end byte of a memo whose text
// and first end byte fill its blocks).
// NextBlock names at most 2^32 - 1: a memo that would take it further finds the memo file
// full, refused before anything is written.
DbStatus FreeBlock(MemoHandle& memo, size_t n, int64_t& block) {
  if (memo.next_block < 1) return kDamagedMemo;
  int64_t size = 0;
  const DbStatus status = platform::FileSize(memo.file, size);
  if (status != kOk) return status;
  const int64_t blocks_in_file = (size + kMemoBlockSize - 1) / kMemoBlockSize;
  if (memo.next_block > blocks_in_file + 1 + LongestMemoBlocks(memo)) return kDamagedMemo;
  const int64_t blocks_in_use = (size - 1 + kMemoBlockSize - 1) / kMemoBlockSize;
  const int64_t start = std::max<int64_t>(memo.next_block, blocks_in_use);
  const int64_t after = start + static_cast<int64_t>(n / kMemoBlockSize) + 1;
  if (after > kLastMemoBlock) return kMemoFull;
  block = start;
  return kOk;
}

}  // namespace

size_t MemoEndBytes(size_t text_length, MemoPlace place) {
  if (place == MemoPlace::kAppended) return 2;
  return (text_length + 1) % kMemoBlockSize == 0 ? 1 : 2;
}

DbStatus ReadMemo(MemoHandle& memo, std::span<uint8_t> text, std::string_view block_text) {
  if (memo.options.max_memo_size < 3) return kNoMemory;
  if (memo.status == kMemoNotOpen) return kMemoNotOpen;
  int64_t block = 0;
  DbStatus status = MemoReference(block_text, block);
  if (status != kOk) return status;
  const std::span<uint8_t> area = TextArea(memo, text);
  size_t got = 0;
  status = SeekTo(memo.file, BlockOffset(block));
  // Piece by piece up to the end byte: a short memo costs one small read, however
  // large the area.
  for (size_t piece = kFirstReadPiece; status == kOk && got < area.size(); piece *= 2) {
    const std::span<uint8_t> into = area.subspan(got, std::min(piece, area.size() - got));
    size_t read = 0;
    status = platform::ReadUpTo(memo.file, into, read);
    got += read;
    if (read < into.size() || std::find(into.begin(), into.end(), kMemoEnd) != into.end()) break;
  }
  TerminateArea(area, got);
  return status;
}

DbStatus AppendMemo(MemoHandle& memo, std::span<uint8_t> text, std::string& block_text) {
  if (memo.status == kMemoNotOpen) return kMemoNotOpen;
  const std::span<uint8_t> area = TextArea(memo, text);
  if (area.empty()) return kBufferTooSmall;
  DbStatus status = ReadMemoHeader(memo);
  if (status != kOk) return status;
  // Bounded by the text's own length, counted before the scan changes the buffer: a
  // refused append leaves the caller's buffer as it was.
  int64_t block = 0;
  if ((status = FreeBlock(memo, TextLength(area), block)) != kOk) return status;
  status = SeekTo(memo.file, BlockOffset(block));
  if (status != kOk) return status;
  const size_t n = ScanText(area);
  status = WriteText(memo.file, area, n, MemoPlace::kAppended);
  if (status != kOk) return status;
  block_text = BlockTextOf(block);
  memo.next_block = block + static_cast<int64_t>(n / kMemoBlockSize) + 1;
  return WriteMemoHeader(memo);
}

DbStatus RewriteMemo(MemoHandle& memo, std::span<uint8_t> text, std::string_view block_text) {
  if (memo.status == kMemoNotOpen) return kMemoNotOpen;
  int64_t block = 0;
  DbStatus status = MemoReference(TrimText(block_text, 'L'), block);
  if (status != kOk) return status;
  const std::span<uint8_t> area = TextArea(memo, text);
  if (area.empty()) return kBufferTooSmall;
  int64_t size = 0;
  status = platform::FileSize(memo.file, size);
  if (status != kOk) return status;
  if (BlockOffset(block) >= size) return kDamagedMemo;  // no memo starts there
  status = SeekTo(memo.file, BlockOffset(block));
  if (status != kOk) return status;
  return WriteText(memo.file, area, ScanText(area), MemoPlace::kInPlace);
}
