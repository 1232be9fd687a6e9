// The record window: a run of consecutive records kept in the handle. With the
// settings both programs use it holds exactly one record.
#include "engine/record_window.h"

#include <algorithm>

#include "engine/file_steps.h"
#include "engine/table.h"
#include "platform/heap.h"

namespace {

constexpr int32_t kMaxBufferBytes = 65535;  // BufferBytes is a 16-bit quantity
constexpr size_t kWindowHeapReserve = 256;

// A positive window_records decides alone; otherwise window_bytes does, raised to one record if
// smaller. With 300-byte records, 1000 bytes give 3 records, and no setting gives more than 65535
// / 300 = 218. record_length must be 1 to 65535, or the division or the clamp's bounds fail.
int32_t CapacityFromOptions(const TableOptions& options, int32_t record_length) {
  int32_t capacity;
  if (options.window_records > 0) {
    capacity = options.window_records;
  } else {
    const int32_t budget = std::max<int32_t>(options.window_bytes, record_length);
    capacity = budget / record_length;
  }
  // Options that would overflow the 16-bit buffer size are clamped to what fits.
  return std::clamp<int32_t>(capacity, 1, kMaxBufferBytes / record_length);
}

std::span<uint8_t> WindowRecords(TableHandle& table, int32_t count) {
  return std::span<uint8_t>(table.buffer).first(static_cast<size_t>(count) * table.RecordLength());
}

}  // namespace

DbStatus SetupWindow(TableHandle& table) {
  const int32_t record_length = table.RecordLength();
  if (record_length == 0) return kDamagedTable;  // refused at open already; never divide by it
  table.load_strategy = table.options.load_strategy;
  table.window_capacity = CapacityFromOptions(table.options, record_length);
  table.window_first = 1;
  table.window_count = table.window_capacity;
  table.buffer_bytes = static_cast<uint16_t>(table.window_capacity * record_length);
  if (platform::LargestFreeBlock() < table.buffer_bytes + kWindowHeapReserve) return kNoMemory;
  table.buffer.assign(table.buffer_bytes, 0);

  // An empty table gets count 0 and so window_last 0: InWindow then holds for no record.
  if (table.record_count < table.window_capacity) table.window_count = table.record_count;
  const DbStatus status = ReadAt(table.file, table.HeaderLength(), WindowRecords(table, table.window_count));
  table.window_last = table.window_first + (table.window_count - 1);
  if (status != kOk) {
    table.buffer.clear();
    table.buffer.shrink_to_fit();
  }
  return status;
}

// `first` sets only the place in the file; the bytes come from the buffer's start, so callers pass
// window_first. After a failed write the window stays dirty.
DbStatus FlushWindow(TableHandle& table, int32_t first) {
  const DbStatus status = WriteAt(table.file, RecordPosition(table, first), WindowRecords(table, table.window_count));
  if (status == kOk) table.buffer_dirty = false;
  return status;
}

// Sets the count and the bytes but not window_first or window_last, which the callers move once
// the read succeeds. With 10 records and a capacity of 4, first = 9 reads 2 records; first = 11
// reads none.
DbStatus FillWindow(TableHandle& table, int32_t first) {
  if (first < 1) return kRecordOutOfRange;
  const int64_t remaining = std::max<int64_t>(0, static_cast<int64_t>(table.record_count) - first + 1);
  table.window_count = static_cast<int32_t>(std::min<int64_t>(remaining, table.window_capacity));
  const DbStatus status = ReadAt(table.file, RecordPosition(table, first), WindowRecords(table, table.window_count));
  // A failed read has overwritten part of the buffer: nothing in it counts any more.
  if (status != kOk) table.window_count = 0;
  return status;
}

DbStatus LoadWindowAt(TableHandle& table, int32_t rec_no) {
  if (rec_no < 1 || rec_no > table.record_count) return kRecordOutOfRange;
  // The flush comes before the fill, which reuses the same buffer and changes the window_count
  // that sets how much is flushed. If it fails, the unwritten records stay in the window.
  if (table.buffer_dirty) {
    const DbStatus status = FlushWindow(table, table.window_first);
    if (status != kOk) return status;
  }
  const DbStatus status = FillWindow(table, rec_no);
  if (status == kOk) {
    table.window_first = rec_no;
    table.window_last = table.window_first + (table.window_count - 1);  // no overflow at the last record number
  }
  return status;
}

// Puts rec_no near the middle, so that neighbours on both sides are served without another read.
// With a capacity of 10 and 100 records, record 50 loads 45 to 54.
DbStatus LoadWindowAround(TableHandle& table, int32_t rec_no) {
  if (rec_no < 1 || rec_no > table.record_count) return kRecordOutOfRange;
  int32_t start = std::max(1, rec_no - table.window_capacity / 2);
  int32_t end =
      static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(start) + table.window_capacity - 1, INT32_MAX));
  if (end > table.record_count) {
    end = table.record_count;
    // Near the table's end the window slides back to stay full: record 98 would give 93 to 102 and
    // becomes 91 to 100. A table smaller than the window starts at 1.
    start = std::max(1, end - table.window_capacity + 1);
  }
  if (table.buffer_dirty) {
    const DbStatus status = FlushWindow(table, table.window_first);
    if (status != kOk) return status;
  }
  const DbStatus status = FillWindow(table, start);
  if (status == kOk) {
    table.window_first = start;
    table.window_last = end;
    table.window_count = end - start + 1;
  }
  return status;
}
