#pragma once
// Why a step on a file failed, in the words a shell user reads once the program's
// screen is given back: "D3.DBT: Permission denied". Both programs leave such a line.
#include <string>

#include "engine/status.h"

// The file a failure names and the reason it gives: the path and the system's own
// words when the latest file operation failed with `status`; otherwise (an engine
// refusal, or a file step that gave no errno) `file` and what `status` means. A name
// that is no regular file gives "not a regular file".
struct FailureCause {
  std::string file;
  std::string reason;
};
FailureCause CauseOf(DbStatus status, std::string file);
