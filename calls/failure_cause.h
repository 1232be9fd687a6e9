#pragma once
// Why a step on a file failed, in the words a shell user reads once the program's
// screen is given back: "D3.DBT: Permission denied". Both programs leave such a line.
#include <string>

#include "engine/status.h"

// The file a failure names and the reason it gives: the path of the file operation
// that failed with `status` and the system's own words for its errno (what `status`
// means when it gave none); otherwise (an engine refusal) `file` and what `status`
// means. A name that is no regular file gives "not a regular file".
struct FailureCause {
  std::string file;
  std::string reason;
};
FailureCause CauseOf(DbStatus status, std::string file);
