/*
 * Checks the run, writes back a dirty window and reads straight into the caller's buffer; the
 * window keeps its records and place.
 */
#include "engine/record_run.h"

#include "engine/file_steps.h"
#include "engine/record_window.h"

DbStatus ReadRecordRun(TableHandle& table, int32_t first, int32_t count, std::span<uint8_t> out) {
  if (table.status != kHandleOpen) return kTableNotOpen;
  // Summed in 64 bits, since a large first plus count would overflow int32_t.
  if (first < 1 || count < 1 || static_cast<int64_t>(first) + count - 1 > table.record_count) return kRecordOutOfRange;
  if (out.size() != static_cast<size_t>(count) * table.RecordLength()) return kBufferTooSmall;
  if (table.buffer_dirty) {
    const DbStatus status = FlushWindow(table, table.window_first);
    if (status != kOk) return status;
  }
  return ReadAt(table.file, RecordPosition(table, first), out);
}
