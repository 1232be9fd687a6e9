#pragma once
// Where records lie: in the file, and in the record window of an open table.
#include <cstdint>
#include <span>

#include "engine/status.h"
#include "engine/table.h"

inline int64_t RecordPosition(const TableHandle& table, int32_t rec_no) {
  return static_cast<int64_t>(table.HeaderLength()) +
         (static_cast<int64_t>(rec_no) - 1) * static_cast<int64_t>(table.RecordLength());
}

// In the window: among the WindowCount records it now holds.
inline bool InWindow(const TableHandle& table, int32_t rec_no) {
  return rec_no >= table.window_first &&
         static_cast<int64_t>(rec_no) < static_cast<int64_t>(table.window_first) + table.window_count;
}

// Fits the window: within the WindowCapacity records from WindowFirst.
inline bool FitsWindow(const TableHandle& table, int32_t rec_no) {
  return rec_no >= table.window_first &&
         static_cast<int64_t>(rec_no) < static_cast<int64_t>(table.window_first) + table.window_capacity;
}

// The bytes of record rec_no inside the window buffer; rec_no must fit the window.
inline std::span<uint8_t> WindowRecord(TableHandle& table, int32_t rec_no) {
  size_t length = table.RecordLength();
  size_t start = static_cast<size_t>(rec_no - table.window_first) * length;
  return std::span<uint8_t>(table.buffer).subspan(start, length);
}

// Sizes the window from the settings at open (a step of OpenTable).
[[nodiscard]] DbStatus SetupWindow(TableHandle& table);
[[nodiscard]] DbStatus FlushWindow(TableHandle& table, int32_t first);
[[nodiscard]] DbStatus FillWindow(TableHandle& table, int32_t first);
[[nodiscard]] DbStatus LoadWindowAt(TableHandle& table, int32_t rec_no);
[[nodiscard]] DbStatus LoadWindowAround(TableHandle& table, int32_t rec_no);
