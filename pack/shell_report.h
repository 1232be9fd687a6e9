#pragma once
// The lines d3pack leaves for the shell once its screen is given back: on standard
// error why a pack failed and what the packed files could not keep, on standard
// output the summary of a pack that succeeded. Each starts with the program's name.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/status.h"

// "d3pack: " and `text`.
std::string ShellLine(std::string_view text);

// The file a failure names and the reason it gives: the path and the system's own
// words when the latest file operation failed with `status`; otherwise (an engine
// refusal, or a file step that gave no errno) `file` and what `status` means.
struct FailureCause {
  std::string file;
  std::string reason;
};
FailureCause CauseOf(DbStatus status, std::string file);

// "d3pack: 950 calls kept, 50 removed; D3.DBT 1234567 -> 345678 bytes".
std::string PackSummary(int32_t kept, int32_t removed, int64_t memo_bytes_before, int64_t memo_bytes_after);
