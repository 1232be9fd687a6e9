#include "report/report_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

void ReportOutput::MakeRoom(size_t bytes) {
  if (size_ >= kPieceBytes) Flush();
  if (size_ + bytes <= capacity_) return;
  // A first piece, or one memo longer than a piece: the buffer grows to hold it.
  const size_t capacity = std::max(size_ + bytes, 2 * kPieceBytes);
  std::unique_ptr<char[]> buffer(new char[capacity]);
  if (size_ > 0) std::memcpy(buffer.get(), buffer_.get(), size_);
  buffer_ = std::move(buffer);
  capacity_ = capacity;
}

void ReportOutput::Flush() {
  if (size_ > 0 && error_number_ == 0 && std::fwrite(buffer_.get(), 1, size_, file_) != size_) {
    error_number_ = errno != 0 ? errno : EIO;
  }
  size_ = 0;
}

bool ReportOutput::Finish() {
  Flush();
  if (error_number_ == 0 && std::fflush(file_) != 0) error_number_ = errno != 0 ? errno : EIO;
  return error_number_ == 0;
}
