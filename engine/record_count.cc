// The record count a table opens with, checked against the file.
#include "engine/record_count.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/byte_coding.h"
#include "engine/file_steps.h"
#include "engine/record_window.h"
#include "engine/records.h"
#include "engine/settings.h"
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

// The most records a table may count: those that end within the file limit.
int64_t MostRecords(const TableHandle& table) {
  return (kMaxTableBytes - table.HeaderLength()) / table.RecordLength();
}

// The whole records from `from` on, up to `most` of them, and whether only the
// table's end bytes (or nothing) follow them.
DbStatus WholeRecordsFrom(TableHandle& table, int64_t from, int64_t size, int64_t most, int64_t& whole,
                          bool& end_after) {
  whole = 0;
  end_after = false;
  const size_t length = table.RecordLength();
  const size_t per_read = std::max<size_t>(kScanBytes / length, 1);
  if (platform::LargestFreeBlock() < per_read * length) return kNoMemory;
  std::vector<uint8_t> chunk;
  int64_t at = from;
  for (;;) {
    const int64_t left = std::min<int64_t>((size - at) / static_cast<int64_t>(length), most - whole);
    if (left <= 0) break;
    chunk.resize(std::min<size_t>(per_read, static_cast<size_t>(left)) * length);
    const DbStatus status = ReadAt(table.File, at, chunk);
    if (status != kOk) return status;
    size_t taken = 0;
    while (taken < chunk.size() && LooksWhole(std::span<const uint8_t>(chunk).subspan(taken, length))) {
      taken += length;
    }
    whole += static_cast<int64_t>(taken / length);
    at += static_cast<int64_t>(taken);
    if (taken < chunk.size()) break;
  }
  const int64_t after = size - at;
  if (after == 0) {
    end_after = true;
  } else if (after == kAppendEndBytes || after == kRemoveEndBytes) {
    std::vector<uint8_t> end(static_cast<size_t>(after));
    const DbStatus status = ReadAt(table.File, at, end);
    if (status != kOk) return status;
    end_after = std::all_of(end.begin(), end.end(), [](uint8_t b) { return b == kEndOfFileMark; });
  }
  return kOk;
}

// The count refused, naming what the header says and what the file holds; or, as
// the packer's repair, replaced by the records present.
DbStatus CountDamage(std::array<uint8_t, kHeaderSize>& header, int32_t counted, int64_t present) {
  if (!Settings.TakeRecordsPresent) {
    LastDamageText = CountDamageText(counted, static_cast<int32_t>(present));
    return kDamagedTable;
  }
  LongToBytes(static_cast<int32_t>(present), CountBytes(header));
  return kOk;
}

}  // namespace

DbStatus TakeRecordCount(TableHandle& table, std::array<uint8_t, kHeaderSize>& header) {
  int64_t size = 0;
  DbStatus status = Noted(platform::FileSize(table.File, size));
  if (status != kOk) return status;
  const int32_t counted = LongFromBytes(CountBytes(header));
  const int64_t most = MostRecords(table);
  // Whole record lengths in the file, as far as the file limit reaches.
  const int64_t lengths = std::min(std::max<int64_t>(size - table.HeaderLength(), 0) / table.RecordLength(), most);

  if (counted < 0 || counted > lengths) {
    if (counted >= 0 && counted - lengths == 1) {
      LongToBytes(static_cast<int32_t>(lengths), CountBytes(header));
      return kOk;
    }
    return Noted(CountDamage(header, counted, lengths));
  }

  // Anything a record long past the counted records is looked at: a sound table ends
  // in at most five end bytes, so this costs no read.
  const int64_t end = table.HeaderLength() + static_cast<int64_t>(counted) * table.RecordLength();
  if (size - end < table.RecordLength()) return kOk;
  int64_t uncounted = 0;
  bool end_after = false;
  status = Noted(WholeRecordsFrom(table, end, size, most - counted, uncounted, end_after));
  if (status != kOk) return status;
  if (uncounted == 0 || (uncounted == 1 && end_after && !Settings.TakeRecordsPresent)) return kOk;
  return Noted(CountDamage(header, counted, counted + uncounted));
}
