#include "report/report_output.h"

#include <cerrno>

void ReportOutput::Flush() {
  if (!text_.empty() && error_number_ == 0 && std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) {
    error_number_ = errno != 0 ? errno : EIO;
  }
  text_.clear();
}

bool ReportOutput::Finish() {
  Flush();
  if (error_number_ == 0 && std::fflush(file_) != 0) error_number_ = errno != 0 ? errno : EIO;
  return error_number_ == 0;
}
