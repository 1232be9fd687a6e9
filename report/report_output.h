#pragma once
// The report's standard output, written in large pieces: a report of a million calls
// is built a piece at a time and never held whole. A write that fails is remembered
// with its errno, so that the program ends with its message instead of a success.
#include <cstdio>
#include <memory>
#include <string_view>

class ReportOutput {
 public:
  explicit ReportOutput(std::FILE* file) : file_(file) {}

  void Append(std::string_view text) {
    char* at = Room(text.size());
    text.copy(at, text.size());
    Commit(at + text.size());
  }
  // Room for `bytes` more after what was appended; Commit(end) keeps what was written
  // into it up to `end`. A piece grown past kPieceBytes is written out first.
  char* Room(size_t bytes) {
    if (size_ + bytes > capacity_) MakeRoom(bytes);
    return buffer_.get() + size_;
  }
  void Commit(char* end) { size_ = static_cast<size_t>(end - buffer_.get()); }
  // Writes out what was appended.
  void Flush();
  // Everything written and flushed: false (errno in ErrorNumber) when a write failed.
  bool Finish();
  int ErrorNumber() const { return error_number_; }

 private:
  static constexpr size_t kPieceBytes = 256 * 1024;
  void MakeRoom(size_t bytes);

  std::FILE* file_;
  std::unique_ptr<char[]> buffer_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  int error_number_ = 0;
};
