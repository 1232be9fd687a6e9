/*
 * Turns a failed status into the file and reason to show, testing for the system's errno text
 * last.
 */
#include "calls/failure_cause.h"

#include "engine/status_text.h"
#include "platform/files.h"

FailureCause CauseOf(DbStatus status, std::string file) {
  // Without a path in the status, only the caller's name is left.
  if (status == kOk || status.path().empty()) return {std::move(file), DescribeStatus(status)};
  if (status.not_regular()) return {status.path(), std::string(platform::kNotRegularFileText)};
  if (status.error_number() == 0) return {status.path(), DescribeStatus(status)};
  return {status.path(), platform::SystemReason(status.error_number())};
}
