#pragma once
// Deterministic, realistic help-desk calls for new data directories, benchmarks and
// tests. A call depends only on the seed and its index, so any call of a large table
// can be made again on its own, and the same seed gives the same bytes everywhere.
#include <array>
#include <cstdint>
#include <string>

#include "calls/call_table_layout.h"

constexpr int kMaxGeneratedMemo = 4094;  // the longest memo text made (the engine keeps up to 4095)

struct GeneratedCall {
  // Indexed by CallFieldIndex; each value fits its field's width. MEMOFLD is left
  // empty: it gets the BlockText of the memo once the memo is written.
  std::array<std::string, kCallFieldCount> values;
  // Lines ending CR LF, printable ASCII and a few code-page-437 letters; may be empty.
  std::string memo;
};

GeneratedCall GenerateCall(uint64_t seed, int64_t index);

// Whether call `index` (from 0) is among the `percent` share marked deleted. The
// marked calls are spread evenly through the table: of the first n calls exactly
// n x percent / 100 (rounded down) are marked.
bool IsDeletedCall(int64_t index, int percent);
