#include "calls/failure_cause.h"

#include "engine/status_text.h"
#include "platform/files.h"

FailureCause CauseOf(DbStatus status, std::string file) {
  const platform::FileFailure& failure = platform::LastFileFailure();
  if (status == kOk || failure.status != status) return {std::move(file), DescribeStatus(status)};
  if (failure.not_regular) return {failure.path, std::string(platform::kNotRegularFileText)};
  if (failure.error_number == 0) return {failure.path, DescribeStatus(status)};
  return {failure.path, platform::SystemReason(failure.error_number)};
}
