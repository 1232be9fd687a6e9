#include "pack/shell_report.h"

#include "engine/status_text.h"
#include "pack/pack_texts.h"
#include "platform/files.h"

std::string ShellLine(std::string_view text) { return std::string(kProgramName) + ": " + std::string(text); }

FailureCause CauseOf(DbStatus status, std::string file) {
  const platform::FileFailure& failure = platform::LastFileFailure();
  if (status == kOk || failure.status != status) return {std::move(file), DescribeStatus(status)};
  if (failure.error_number == 0) return {failure.path, DescribeStatus(status)};
  return {failure.path, platform::SystemReason(failure.error_number)};
}

std::string PackSummary(int32_t kept, int32_t removed, int64_t memo_bytes_before, int64_t memo_bytes_after) {
  return ShellLine(std::to_string(kept) + (kept == 1 ? " call kept, " : " calls kept, ") + std::to_string(removed) + " removed; " +
                   std::string(kMemoName) + " " + std::to_string(memo_bytes_before) + " -> " +
                   std::to_string(memo_bytes_after) + " bytes");
}
