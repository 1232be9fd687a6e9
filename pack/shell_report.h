#pragma once
// The lines d3pack leaves for the shell once its screen is given back: on standard
// error why a pack failed and what the packed files could not keep, on standard
// output the summary of a pack that succeeded. Each starts with the program's name.
#include <cstdint>
#include <string>
#include <string_view>

#include "callog/store/failure_cause.h"
#include "engine/status.h"

// "d3pack: " and `text`.
std::string ShellLine(std::string_view text);


// "d3pack: 950 calls kept, 50 removed; D3.DBT 1234567 -> 345678 bytes".
std::string PackSummary(int32_t kept, int32_t removed, int64_t memo_bytes_before, int64_t memo_bytes_after);
