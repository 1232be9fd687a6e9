#pragma once
// A run of consecutive records read straight from the table file in one read, past
// the record window: a scan over the whole table costs one system call per run
// instead of one per record.
#include <cstdint>
#include <span>

#include "engine/status.h"
#include "engine/table.h"

// Records first .. first + count - 1 into `out`, which must be count record lengths
// long (532 otherwise). 502 when the run reaches outside 1 .. RecordCount. A dirty
// window is written back first, so that the run reads what the window holds.
[[nodiscard]] DbStatus ReadRecordRun(TableHandle& table, int32_t first, int32_t count, std::span<uint8_t> out);
