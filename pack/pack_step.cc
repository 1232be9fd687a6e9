/*
 * Builds the outcome of a failed step, its file and reason either derived from the status or given
 * by the caller.
 */
#include "pack/pack_step.h"

#include "calls/failure_cause.h"

PackOutcome StepFailed(PackStep step, DbStatus status, const PackPaths& paths) {
  FailureCause cause = CauseOf(status, paths.FileNamedBy(status));
  return {step, status, std::move(cause.file), std::move(cause.reason)};
}

PackOutcome StepRefused(PackStep step, DbStatus status, std::string file, std::string_view reason) {
  return {step, status, std::move(file), std::string(reason)};
}
