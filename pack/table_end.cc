/*
 * Works out where the records end from the header length, record count and record length, and
 * reads what follows only when it is 5 bytes or 1 long; other lengths are judged by size alone.
 */
#include "pack/table_end.h"

#include <algorithm>
#include <vector>

#include "engine/records.h"
#include "platform/files.h"

namespace {
constexpr int64_t kAppendEndBytes = 5;
constexpr int64_t kRemoveEndBytes = 1;
}  // namespace

DbStatus BytesAfterTheEnd(TableHandle& table, int64_t& stray_bytes) {
  stray_bytes = 0;
  int64_t size = 0;
  DbStatus status = platform::FileSize(table.file, size);
  if (status != kOk) return status;
  const int64_t end = table.HeaderLength() + static_cast<int64_t>(table.record_count) * table.RecordLength();
  // A file shorter than its record count asks for gives 0 here, not a negative number.
  const int64_t after = std::max<int64_t>(size - end, 0);
  if (after != kAppendEndBytes && after != kRemoveEndBytes) {
    stray_bytes = after;
    return kOk;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(after));
  status = platform::SeekFile(table.file, end);
  if (status == kOk) status = platform::ReadExactly(table.file, bytes);
  if (status != kOk) return status;
  const bool end_marks = std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == kEndOfFileMark; });
  // One differing byte makes them all stray: 26 26 26 26 0 gives 5, not 1.
  if (!end_marks) stray_bytes = after;
  return kOk;
}
