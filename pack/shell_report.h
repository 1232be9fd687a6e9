#pragma once
// The lines d3pack leaves for the shell once its screen is given back: on standard
// error why a pack failed and what the packed files could not keep, on standard
// output the summary of a pack that succeeded. Each starts with the program's name.
#include <cstdint>
#include <string>
#include <string_view>

#include "calls/failure_cause.h"
#include "engine/status.h"

// "d3pack: " and `text`.
std::string ShellLine(std::string_view text);

// What the pass found damaged and mended, each naming `table` (the path of D3.DBF):
// "d3pack: D3.DBF: the header counted 50 records, the file holds 8: the pack keeps the 8".
std::string CountRepairLine(const std::string& table, int32_t counted, int32_t present);
// "d3pack: D3.DBF: record 5: the memo reference "see paper" names no memo: kept without one".
std::string MemoReferenceLine(const std::string& table, int32_t record, std::string_view reference);
// "d3pack: D3.DBT: the header names block 0 as the next free one, the file has 3
// blocks: the packed file counts its own".
std::string NextBlockRepairLine(const std::string& memo, int64_t next_block, int64_t blocks);
// "d3pack: D3.DBF: 12 bytes after record 8 are not the table's end: left out".
std::string TableEndLine(const std::string& table, int64_t bytes, int32_t last_record);

// "d3pack: 950 calls kept, 50 removed; D3.DBT 1234567 -> 345678 bytes".
std::string PackSummary(int32_t kept, int32_t removed, int64_t memo_bytes_before, int64_t memo_bytes_after);
