// The record count a table opens with, checked against the file.
#include "engine/record_count.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/byte_coding.h"
#include "engine/file_steps.h"
#include "engine/record_window.h"
#include "engine/records.h"
#include "engine/status_text.h"
#include "platform/heap.h"

namespace {

constexpr size_t kScanBytes = 64 * 1024;  // the records past the count are read this many at a time
constexpr int64_t kAppendEndBytes = 5;
constexpr int64_t kRemoveEndBytes = 1;

std::span<uint8_t, 4> CountBytes(std::array<uint8_t, kHeaderSize>& header) {
  return std::span<uint8_t, kHeaderSize>(header).subspan<kRecordCountOffset, 4>();
}

// A record past the count is whole when all its bytes are there, its deletion byte is
// a blank or "*", and none of its bytes is 0 or 26: a write torn by a power cut leaves
// zeros where it did not reach, and the table's end bytes are 26.
bool LooksWhole(std::span<const uint8_t> record) {
  if (DeletedState(record[0]) < 0) return false;
  return std::none_of(record.begin(), record.end(), [](uint8_t b) { return b == 0 || b == kEndOfFileMark; });
}

// The most records a table may count: as many as record numbers reach.
int64_t MostRecords() { return kMaxRecords; }

// The record lengths from `from` on, up to `most`, through the last whole one: 0 when
// none is whole. A slot that is not whole before a whole one counts too, so that a
// store never writes over what follows it.
DbStatus SlotsThroughLastWhole(TableHandle& table, int64_t from, int64_t size, int64_t most, int64_t& slots) {
  slots = 0;
  const size_t length = table.RecordLength();
  const size_t per_read = std::max<size_t>(kScanBytes / length, 1);
  if (platform::LargestFreeBlock() < per_read * length) return kNoMemory;
  std::vector<uint8_t> chunk;
  int64_t scanned = 0;
  for (;;) {
    const int64_t left = std::min<int64_t>((size - from) / static_cast<int64_t>(length) - scanned, most - scanned);
    if (left <= 0) return kOk;
    chunk.resize(std::min<size_t>(per_read, static_cast<size_t>(left)) * length);
    const DbStatus status = ReadAt(table.file, from + scanned * static_cast<int64_t>(length), chunk);
    if (status != kOk) return status;
    for (size_t at = 0; at < chunk.size(); at += length) {
      ++scanned;
      if (LooksWhole(std::span<const uint8_t>(chunk).subspan(at, length))) slots = scanned;
    }
  }
}

// Nothing, or only the table's end bytes, from `from` to the end of the file.
DbStatus OnlyEndBytesFrom(TableHandle& table, int64_t from, int64_t size, bool& only_end) {
  const int64_t after = size - from;
  only_end = after == 0;
  if (after != kAppendEndBytes && after != kRemoveEndBytes) return kOk;
  std::array<uint8_t, kAppendEndBytes> end{};
  const DbStatus status = ReadAt(table.file, from, std::span<uint8_t>(end).first(static_cast<size_t>(after)));
  if (status != kOk) return status;
  only_end = std::all_of(end.begin(), end.begin() + after, [](uint8_t b) { return b == kEndOfFileMark; });
  return kOk;
}

// The count refused, naming what the header says and what the file holds; or, as
// the packer's repair, replaced by the records present.
DbStatus CountDamage(const TableHandle& table, std::array<uint8_t, kHeaderSize>& header, int32_t counted,
                     int64_t present) {
  if (!table.options.take_records_present) {
    return DbStatus::Damaged(kDamagedTable, CountDamageText(counted, static_cast<int32_t>(present)));
  }
  LongToBytes(static_cast<int32_t>(present), CountBytes(header));
  return kOk;
}

}  // namespace

DbStatus TakeRecordCount(TableHandle& table, std::array<uint8_t, kHeaderSize>& header) {
  int64_t size = 0;
  DbStatus status = platform::FileSize(table.file, size);
  if (status != kOk) return status;
  const int32_t counted = LongFromBytes(CountBytes(header));
  const int64_t most = MostRecords();
  // Whole record lengths in the file, as far as record numbers reach.
  const int64_t lengths = std::min(std::max<int64_t>(size - table.HeaderLength(), 0) / table.RecordLength(), most);

  if (counted < 0 || counted > lengths) {
    if (counted >= 0 && counted - lengths == 1) {
      LongToBytes(static_cast<int32_t>(lengths), CountBytes(header));
      return kOk;
    }
    return CountDamage(table, header, counted, lengths);
  }

  // Anything a record long past the counted records is looked at: a sound table ends
  // in at most five end bytes, so this costs no read.
  const int64_t end = table.HeaderLength() + static_cast<int64_t>(counted) * table.RecordLength();
  if (size - end < table.RecordLength()) return kOk;
  int64_t uncounted = 0;
  status = SlotsThroughLastWhole(table, end, size, most - counted, uncounted);
  if (status != kOk || uncounted == 0) return status;
  if (uncounted == 1 && !table.options.take_records_present) {
    bool only_end = false;
    status = OnlyEndBytesFrom(table, end + table.RecordLength(), size, only_end);
    if (status != kOk || only_end) return status;
  }
  return CountDamage(table, header, counted, counted + uncounted);
}
