#include "pack/table_copy_writer.h"

#include <array>

#include "engine/byte_coding.h"
#include "engine/records.h"
#include "engine/table.h"

namespace {
// Records go out in writes of about this size: few system calls, bounded memory.
constexpr size_t kChunkBytes = 1024 * 1024;
constexpr int64_t kWritebackBytes = 1024 * 1024;  // the disk asked to write in spans this long
}  // namespace

DbStatus TableCopyWriter::Start(const std::string& path, TableHandle& source, const platform::FileEnv* env) {
  record_length_ = source.RecordLength();
  record_count_ = 0;
  chunk_.clear();
  chunk_.reserve(kChunkBytes + record_length_ + 1);
  const size_t header_length = source.HeaderLength();
  if (header_length < static_cast<size_t>(kHeaderSize) || record_length_ == 0) return kDamagedTable;

  // The header and the field directory exactly as they stand, including anything
  // another program keeps between the directory's end and the first record.
  std::vector<uint8_t> header(header_length);
  DbStatus status = platform::SeekFile(source.file, 0);
  if (status == kOk) status = platform::ReadExactly(source.file, header);
  if (status == kOk) status = platform::CreateFile(path, file_, env);
  if (status == kOk) status = platform::WriteAll(file_, header);
  writeback_start_ = file_.Position();
  return status;
}

DbStatus TableCopyWriter::Append(std::span<const uint8_t> record) {
  if (record.size() != record_length_) return kBufferTooSmall;
  if (chunk_.size() + record.size() > kChunkBytes) {
    const DbStatus status = WriteChunk();
    if (status != kOk) return status;
  }
  chunk_.insert(chunk_.end(), record.begin(), record.end());
  ++record_count_;
  return kOk;
}

DbStatus TableCopyWriter::Finish() {
  chunk_.push_back(kEndOfFileMark);
  DbStatus status = WriteChunk();
  std::array<uint8_t, 4> count{};
  LongToBytes(record_count_, count);
  if (status == kOk) status = platform::SeekFile(file_, kRecordCountOffset);
  if (status == kOk) status = platform::WriteAll(file_, count);
  if (status == kOk) status = platform::FlushFile(file_);
  if (status == kOk) status = platform::CloseFile(file_);
  return status;
}

void TableCopyWriter::Abandon() {
  if (file_.IsOpen()) (void)platform::CloseFile(file_);
  file_ = platform::File();  // closes it even when the close above was refused
  chunk_.clear();
}

DbStatus TableCopyWriter::WriteChunk() {
  const DbStatus status = platform::WriteAll(file_, chunk_);
  chunk_.clear();
  // The disk writes the copy while the next chunks are made, not all of it at the flush.
  if (status == kOk && file_.Position() - writeback_start_ >= kWritebackBytes) {
    platform::StartWriteback(file_, writeback_start_, file_.Position() - writeback_start_);
    writeback_start_ = file_.Position();
  }
  return status;
}
