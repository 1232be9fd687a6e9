/*
 * Gathers bytes and writes them at a running position once the next piece would overfill the
 * buffer; the caller's own Flush must send the last ones.
 */
#include "samples/sequential_writer.h"

#include "engine/file_steps.h"

DbStatus SequentialWriter::Put(std::span<const uint8_t> bytes) {
  if (status_ != kOk) return status_;
  // A piece larger than the buffer is still taken whole after the flush: the vector grows.
  if (buffer_.size() + bytes.size() > kBufferBytes && Flush() != kOk) return status_;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return kOk;
}

DbStatus SequentialWriter::PutZeros(size_t count) {
  if (status_ != kOk) return status_;
  if (buffer_.size() + count > kBufferBytes && Flush() != kOk) return status_;
  buffer_.insert(buffer_.end(), count, uint8_t{0});
  return kOk;
}

DbStatus SequentialWriter::Flush() {
  if (status_ != kOk || buffer_.empty()) return status_;
  status_ = WriteAt(file_, position_, buffer_);
  if (status_ == kOk) {
    position_ += static_cast<int64_t>(buffer_.size());
    buffer_.clear();
  }
  return status_;
}
