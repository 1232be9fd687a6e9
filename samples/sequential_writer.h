#pragma once
// Bytes written one after another from a file position, gathered in a large buffer so
// that a file of millions of records goes out in a few thousand writes. The caller
// owns the file; memory stays the buffer's however much is written.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/status.h"
#include "platform/files.h"

class SequentialWriter {
 public:
  static constexpr size_t kBufferBytes = size_t{4} << 20;

  SequentialWriter(platform::File& file, int64_t position) : file_(file), position_(position) {
    buffer_.reserve(kBufferBytes);
  }

  // The first failed write's status stays the answer of every later call.
  [[nodiscard]] DbStatus Put(std::span<const uint8_t> bytes);
  [[nodiscard]] DbStatus PutZeros(size_t count);
  // Writes what is gathered. The file position after the last byte put: Position().
  [[nodiscard]] DbStatus Flush();
  int64_t Position() const { return position_ + static_cast<int64_t>(buffer_.size()); }

 private:
  platform::File& file_;
  int64_t position_;  // where the buffer's first byte goes
  std::vector<uint8_t> buffer_;
  DbStatus status_ = kOk;
};
