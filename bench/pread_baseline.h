#pragma once
// Plain positioned reads and appends, no engine: the floors that the engine's shared
// scan, the program's find and a store are measured against. The one place in bench/
// that talks to POSIX directly.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PreadFile {
 public:
  explicit PreadFile(const std::string& path);
  ~PreadFile();
  PreadFile(const PreadFile&) = delete;
  PreadFile& operator=(const PreadFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Reads exactly out.size() bytes at `offset`; false on an error or a short read.
  bool ReadAt(int64_t offset, std::span<uint8_t> out) const;
  // Writes the file's pages back and drops them from the page cache, so that the next
  // read of it comes from the disk; false when the system refuses.
  bool DropCachedPages() const;

 private:
  int fd_ = -1;
};

// What a hand-written reader takes from the 32-byte table header before it reads
// records: where they start, how long each is, and how many there are.
struct PlainTableHeader {
  uint32_t header_length = 0;
  uint32_t record_length = 0;
  int32_t record_count = 0;

  int64_t RecordOffset(int32_t rec_no) const { return header_length + int64_t{rec_no - 1} * record_length; }
};

// False when the file is not open or its header cannot be read.
bool ReadPlainTableHeader(const PreadFile& file, PlainTableHeader& header);

// The memo block a record's ten-byte memo reference names: its digits, 0 for none.
inline int64_t PlainMemoBlock(const uint8_t* reference) {
  int64_t block = 0;
  for (size_t i = 0; i < 10; ++i) {
    if (reference[i] >= '0' && reference[i] <= '9') block = block * 10 + (reference[i] - '0');
  }
  return block;
}

// The memos a run of records names, read plainly in one piece: from the lowest block to
// a few blocks past the highest (as memos stored one after another lie), cut at the
// memo file's end. Kept from run to run, so its buffer is allocated once.
class PlainMemoPiece {
 public:
  static constexpr int64_t kBlock = 512;
  static constexpr int64_t kBlocksPastTheLast = 8;

  // Reads the piece for blocks `low` to `high`; false on a failed read.
  bool Read(const PreadFile& file, int64_t memo_size, int64_t low, int64_t high) {
    from_ = low * kBlock;
    const int64_t to = std::min(memo_size, (high + kBlocksPastTheLast) * kBlock);
    bytes_.resize(static_cast<size_t>(to - from_));
    return file.ReadAt(from_, bytes_);
  }
  // The text of the memo at `block` up to its end byte; none when the end lies past
  // the piece (no memo of the sample tables does).
  std::optional<std::span<const uint8_t>> Text(int64_t block) const {
    const uint8_t* text = bytes_.data() + (block * kBlock - from_);
    const size_t left = static_cast<size_t>(bytes_.data() + bytes_.size() - text);
    const auto* end = static_cast<const uint8_t*>(std::memchr(text, 26, left));
    if (end == nullptr) return std::nullopt;
    return std::span<const uint8_t>(text, static_cast<size_t>(end - text));
  }

 private:
  std::vector<uint8_t> bytes_;
  int64_t from_ = 0;
};

// Appends a call as a hand-written program would: the memo text and its end bytes at
// the memo file's next block and that block count in block 0, the record after the
// last one with an end-of-file byte and the count in the header, with the flushes
// asked for (the same number a store makes of each file).
class PlainCallAppender {
 public:
  enum class FlushOrder {
    kMemoFirst,  // the memo flushed before the record is written, as a store must
    kAtTheEnd,   // both files flushed after every write: one journal commit may carry both
  };

  PlainCallAppender(const std::string& table_path, const std::string& memo_path);
  ~PlainCallAppender();
  PlainCallAppender(const PlainCallAppender&) = delete;
  PlainCallAppender& operator=(const PlainCallAppender&) = delete;

  // False when either file is not open or its header cannot be read.
  bool Ready() const { return ready_; }
  bool Append(std::span<const uint8_t> record, std::span<const uint8_t> memo_text, int memo_flushes, int table_flushes,
              FlushOrder order);

 private:
  int table_fd_ = -1;
  int memo_fd_ = -1;
  bool ready_ = false;
  PlainTableHeader header_;
  uint32_t next_block_ = 0;
};
