/*
 * Hands out records from a chunk in memory and refills it from the file once at_ reaches its end;
 * Start must come before Next, and leaves the chunk empty so that the first call reads.
 */
#include "pack/record_reader.h"

#include <algorithm>

#include "platform/files.h"

namespace {
constexpr size_t kChunkBytes = 1024 * 1024;
}  // namespace

void RecordReader::Start(TableHandle& table) {
  table_ = &table;
  record_length_ = table.RecordLength();
  chunk_.clear();
  at_ = 0;
  next_ = 1;
}

DbStatus RecordReader::Next(std::span<uint8_t>& record) {
  if (at_ == chunk_.size()) {
    const int32_t left = table_->record_count - next_ + 1;
    if (left < 1) return kRecordOutOfRange;
    // A record longer than a chunk is still read, one at a time.
    const size_t per_chunk = std::max<size_t>(kChunkBytes / record_length_, 1);
    const size_t records = std::min(static_cast<size_t>(left), per_chunk);
    const int64_t offset =
        table_->HeaderLength() + static_cast<int64_t>(next_ - 1) * static_cast<int64_t>(record_length_);
    chunk_.resize(records * record_length_);
    at_ = 0;
    DbStatus status = platform::SeekFile(table_->file, offset);
    if (status == kOk) status = platform::ReadExactly(table_->file, chunk_);
    if (status != kOk) {
      // With the chunk empty and next_ not advanced, another call tries the same records again.
      chunk_.clear();
      return status;
    }
    next_ += static_cast<int32_t>(records);
  }
  record = std::span<uint8_t>(chunk_).subspan(at_, record_length_);
  at_ += record_length_;
  return kOk;
}
