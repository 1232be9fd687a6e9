/*
 * Positioned reads and writes made straight through POSIX calls, each naming its own offset, so no
 * shared file position has to be kept. One class reads through a read-only descriptor; the
 * appender opens its own pair, loads the record count and next memo block once, and then relies on
 * those cached values. They advance only when an append has fully succeeded.
 */
#include "bench/pread_baseline.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "engine/table.h"

namespace {

constexpr int64_t kMemoBlock = 512;
constexpr uint8_t kEndByte = 26;

// Starts at the highest byte and shifts down: bytes 0x21, 0x01 give 0x0121, or 289. The caller
// keeps at + bytes within the header, since the index is unchecked.
uint32_t LittleEndian(const std::array<uint8_t, kHeaderSize>& header, int at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | header[at + i];
  return value;
}

std::array<uint8_t, 4> FourBytes(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

// A short write counts as failure and is not resumed, so part of the data may already be in the
// file.
bool WriteAt(int fd, int64_t offset, std::span<const uint8_t> data) {
  return ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(data.size());
}

bool Flush(int fd, int times) {
  for (int i = 0; i < times; ++i) {
    if (::fsync(fd) != 0) return false;
  }
  return true;
}

}  // namespace

PreadFile::PreadFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

PreadFile::~PreadFile() {
  if (fd_ >= 0) ::close(fd_);
}

// pread may return fewer bytes than asked, hence the loop. End of file (0) fails like an error,
// leaving `out` partly filled.
bool PreadFile::ReadAt(int64_t offset, std::span<uint8_t> out) const {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool PreadFile::DropCachedPages() const {
  // Dirty pages are not dropped by the advice, so the fsync comes first. Length 0 means through
  // the end of the file.
  return ::fsync(fd_) == 0 && ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED) == 0;
}

bool ReadPlainTableHeader(const PreadFile& file, PlainTableHeader& header) {
  std::array<uint8_t, kHeaderSize> bytes{};
  if (!file.IsOpen() || !file.ReadAt(0, bytes)) return false;
  header.header_length = LittleEndian(bytes, kHeaderLengthOffset, 2);
  header.record_length = LittleEndian(bytes, kRecordLengthOffset, 2);
  header.record_count = static_cast<int32_t>(LittleEndian(bytes, kRecordCountOffset, 4));
  return true;
}

PlainCallAppender::PlainCallAppender(const std::string& table_path, const std::string& memo_path)
    : table_fd_(::open(table_path.c_str(), O_RDWR | O_CLOEXEC)),
      memo_fd_(::open(memo_path.c_str(), O_RDWR | O_CLOEXEC)) {
  std::array<uint8_t, kHeaderSize> table_header{};
  std::array<uint8_t, 4> memo_header{};
  ready_ = table_fd_ >= 0 && memo_fd_ >= 0 &&
           ::pread(table_fd_, table_header.data(), table_header.size(), 0) == kHeaderSize &&
           ::pread(memo_fd_, memo_header.data(), memo_header.size(), 0) == 4;
  if (!ready_) return;
  header_.header_length = LittleEndian(table_header, kHeaderLengthOffset, 2);
  header_.record_length = LittleEndian(table_header, kRecordLengthOffset, 2);
  header_.record_count = static_cast<int32_t>(LittleEndian(table_header, kRecordCountOffset, 4));
  // The top byte is cast before its shift because a promoted int could overflow into the sign bit.
  next_block_ =
      memo_header[0] | memo_header[1] << 8 | memo_header[2] << 16 | static_cast<uint32_t>(memo_header[3]) << 24;
}

PlainCallAppender::~PlainCallAppender() {
  if (table_fd_ >= 0) ::close(table_fd_);
  if (memo_fd_ >= 0) ::close(memo_fd_);
}

bool PlainCallAppender::Append(std::span<const uint8_t> record, std::span<const uint8_t> memo_text, int memo_flushes,
                               int table_flushes, FlushOrder order) {
  std::vector<uint8_t> memo(memo_text.begin(), memo_text.end());
  memo.insert(memo.end(), 2, kEndByte);
  // The size includes both end bytes: 509 bytes of text take one block, 510 advance by two.
  const uint32_t next_block = next_block_ + static_cast<uint32_t>(memo.size() / kMemoBlock) + 1;
  std::vector<uint8_t> tail(record.begin(), record.end());
  tail.push_back(kEndByte);
  const int32_t count = header_.record_count + 1;
  // Each step runs only if the one before succeeded. The count goes last, so the header never
  // counts a record whose write failed.
  const bool written = WriteAt(memo_fd_, next_block_ * kMemoBlock, memo) &&
                       WriteAt(memo_fd_, 0, FourBytes(next_block)) &&
                       (order == FlushOrder::kAtTheEnd || Flush(memo_fd_, memo_flushes)) &&
                       WriteAt(table_fd_, header_.RecordOffset(count), tail) &&
                       WriteAt(table_fd_, kRecordCountOffset, FourBytes(static_cast<uint32_t>(count)));
  if (!written || (order == FlushOrder::kAtTheEnd && !Flush(memo_fd_, memo_flushes)) ||
      !Flush(table_fd_, table_flushes)) {
    return false;
  }
  // Reached only after the flushes; after a failure the next call reuses the same block and record
  // number.
  next_block_ = next_block;
  header_.record_count = count;
  return true;
}
