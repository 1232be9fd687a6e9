#pragma once
// The report's standard output, written in large pieces: a report of a million calls
// is built a run at a time and never held whole. A write that fails is remembered with
// its errno, so that the program ends with its message instead of a success.
#include <cstdio>
#include <string>

class ReportOutput {
 public:
  explicit ReportOutput(std::FILE* file) : file_(file) {}
  // Where the next text goes; Flush() hands it on.
  std::string& Text() { return text_; }
  // Writes the text out once it has grown past a piece.
  void FlushWhenFull() {
    if (text_.size() >= kPieceBytes) Flush();
  }
  void Flush();
  // Everything written and flushed: false (errno in ErrorNumber) when a write failed.
  bool Finish();
  int ErrorNumber() const { return error_number_; }

 private:
  static constexpr size_t kPieceBytes = 256 * 1024;
  std::FILE* file_;
  std::string text_;
  int error_number_ = 0;
};
