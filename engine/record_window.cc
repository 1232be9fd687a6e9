// The record window: a run of consecutive records kept in the handle. With the
// settings both programs use it holds exactly one record.
#include "engine/record_window.h"

#include <algorithm>

#include "engine/file_steps.h"
#include "engine/settings.h"
#include "engine/table.h"
#include "platform/heap.h"

namespace {

constexpr int32_t kMaxBufferBytes = 65535;  // BufferBytes is a 16-bit quantity
constexpr size_t kWindowHeapReserve = 256;

int32_t CapacityFromSettings(int32_t record_length) {
  int32_t capacity;
  if (Settings.WindowRecords > 0) {
    capacity = Settings.WindowRecords;
  } else {
    const int32_t budget = std::max<int32_t>(Settings.WindowBytes, record_length);
    capacity = budget / record_length;
  }
  // Settings that would overflow the 16-bit buffer size are clamped to what fits.
  return std::clamp<int32_t>(capacity, 1, kMaxBufferBytes / record_length);
}

std::span<uint8_t> WindowRecords(TableHandle& table, int32_t count) {
  return std::span<uint8_t>(table.Buffer).first(static_cast<size_t>(count) * table.RecordLength());
}

}  // namespace

DbStatus SetupWindow(TableHandle& table) {
  const int32_t record_length = table.RecordLength();
  if (record_length == 0) return kDamagedTable;  // refused at open already; never divide by it
  table.LoadStrategy = Settings.LoadStrategy;
  table.WindowCapacity = CapacityFromSettings(record_length);
  table.WindowFirst = 1;
  table.WindowCount = table.WindowCapacity;
  table.BufferBytes = static_cast<uint16_t>(table.WindowCapacity * record_length);
  if (platform::LargestFreeBlock() < table.BufferBytes + kWindowHeapReserve) return kNoMemory;
  table.Buffer.assign(table.BufferBytes, 0);

  if (table.RecordCount < table.WindowCapacity) table.WindowCount = table.RecordCount;
  const DbStatus status = ReadAt(table.File, table.HeaderLength(), WindowRecords(table, table.WindowCount));
  table.WindowLast = table.WindowFirst + table.WindowCount - 1;
  if (status != kOk) {
    table.Buffer.clear();
    table.Buffer.shrink_to_fit();
  }
  return status;
}

DbStatus FlushWindow(TableHandle& table, int32_t first) {
  const DbStatus status =
      WriteAt(table.File, RecordPosition(table, first), WindowRecords(table, table.WindowCount));
  if (status == kOk) table.BufferDirty = false;
  return status;
}

DbStatus FillWindow(TableHandle& table, int32_t first) {
  if (first < 1) return kRecordOutOfRange;
  const int64_t remaining = std::max<int64_t>(0, static_cast<int64_t>(table.RecordCount) - first + 1);
  table.WindowCount = static_cast<int32_t>(std::min<int64_t>(remaining, table.WindowCapacity));
  const DbStatus status =
      ReadAt(table.File, RecordPosition(table, first), WindowRecords(table, table.WindowCount));
  // A failed read has overwritten part of the buffer: nothing in it counts any more.
  if (status != kOk) table.WindowCount = 0;
  return status;
}

DbStatus LoadWindowAt(TableHandle& table, int32_t rec_no) {
  if (rec_no < 1 || rec_no > table.RecordCount) return kRecordOutOfRange;
  if (table.BufferDirty) {
    const DbStatus status = FlushWindow(table, table.WindowFirst);
    if (status != kOk) return status;
  }
  const DbStatus status = FillWindow(table, rec_no);
  if (status == kOk) {
    table.WindowFirst = rec_no;
    table.WindowLast = table.WindowFirst + table.WindowCount - 1;
  }
  return status;
}

DbStatus LoadWindowAround(TableHandle& table, int32_t rec_no) {
  if (rec_no < 1 || rec_no > table.RecordCount) return kRecordOutOfRange;
  int32_t start = std::max(1, rec_no - table.WindowCapacity / 2);
  int32_t end = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(start) + table.WindowCapacity - 1,
                                                       INT32_MAX));
  if (end > table.RecordCount) {
    end = table.RecordCount;
    start = std::max(1, end - table.WindowCapacity + 1);
  }
  if (table.BufferDirty) {
    const DbStatus status = FlushWindow(table, table.WindowFirst);
    if (status != kOk) return status;
  }
  const DbStatus status = FillWindow(table, start);
  if (status == kOk) {
    table.WindowFirst = start;
    table.WindowLast = end;
    table.WindowCount = end - start + 1;
  }
  return status;
}
