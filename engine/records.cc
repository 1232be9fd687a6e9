// Records by number, through the record window: read, rewrite, append, insert, remove.
#include "engine/records.h"

#include <algorithm>
#include <array>

#include "engine/byte_coding.h"
#include "engine/file_steps.h"
#include "engine/record_window.h"
#include "engine/table.h"
#include "platform/heap.h"

namespace {

constexpr uint8_t kLiveFlag = ' ';
constexpr uint8_t kDeletedFlag = '*';
constexpr std::array<uint8_t, 5> kAppendEndMarks = {kEndOfFileMark, kEndOfFileMark, kEndOfFileMark, kEndOfFileMark,
                                                    kEndOfFileMark};
constexpr std::array<uint8_t, 1> kRemoveEndMark = {kEndOfFileMark};

// Brings record rec_no into the window and, when `copy_out`, copies it to `out`.
// Without copying it is a pointer-mode read: the record stays in the window only.
DbStatus ReadThroughWindow(TableHandle& table, int32_t rec_no, RecordBuffer& out, bool copy_out, int16_t& deleted) {
  deleted = -1;
  if (table.status != kHandleOpen) return kTableNotOpen;
  const size_t record_length = table.RecordLength();
  if (rec_no < 1 || rec_no > table.record_count) {
    DbStatus status = kOk;
    if (table.buffer_dirty) status = FlushWindow(table, table.window_first);
    // Past the last record; a full table's count has no number after it.
    table.window_first = table.record_count < kMaxRecords ? table.record_count + 1 : kMaxRecords;
    table.window_count = 0;
    if (copy_out) out.assign(record_length, 0);
    return status != kOk ? status : DbStatus(kRecordOutOfRange);
  }

  table.current_record = rec_no;
  // In shared mode with write-through every read goes to the disk, to see other stations' writes.
  const bool window_serves = !table.options.write_through || table.share_mode == 1;
  if (!window_serves || !InWindow(table, rec_no)) {
    DbStatus status = table.load_strategy == 1 ? LoadWindowAround(table, rec_no) : LoadWindowAt(table, rec_no);
    if (status == kOk && !InWindow(table, rec_no)) status = kRecordOutOfRange;
    if (status != kOk) {
      if (copy_out) out.assign(record_length, 0);
      return status;
    }
  }
  const std::span<uint8_t> record = WindowRecord(table, rec_no);
  if (copy_out) out.assign(record.begin(), record.end());
  deleted = DeletedState(record[0]);
  return kOk;
}

void AddToCounts(TableHandle& table, int32_t change) {
  table.record_count += change;
  LongToBytes(table.HeaderRecordCount() + change,
              std::span<uint8_t, kHeaderSize>(table.header).subspan<kRecordCountOffset, 4>());
}

DbStatus PutRecord(TableHandle& table, int32_t rec_no, const RecordBuffer& record, std::span<const uint8_t> trailer);

// What a failed append wrote is taken back: the table ends with one end mark right
// after its last counted record, as a removal leaves it. Readers that read to the
// first end mark or the file's end, not to the count (dbfread), would otherwise take
// the fragment for one more call. The mark goes over a byte the file holds already,
// so a full disk does not refuse it; failing that, the file ends at the records.
void TakeBackAppend(TableHandle& table, int32_t rec_no) {
  const int64_t end = RecordPosition(table, rec_no);
  const bool marked = platform::SeekFile(table.file, end) == 0 && platform::WriteAll(table.file, kRemoveEndMark) == 0;
  (void)platform::TruncateFile(table.file, marked ? end + 1 : end);
}

DbStatus AppendRecord(TableHandle& table, const RecordBuffer& record) {
  if (table.status != kHandleOpen) return kTableNotOpen;
  const size_t record_length = table.RecordLength();
  if (record.size() < record_length) return kBufferTooSmall;  // before anything moves
  if (DbStatus room = RoomForRecord(table); room != kOk) return room;
  const int32_t new_count = table.record_count + 1;
  // The record and the end marks after it go in one write: written apart, the marks
  // could reach the disk alone and leave a hole of zeros where the record belongs.
  DbStatus status = PutRecord(table, new_count, record, kAppendEndMarks);
  if (status != kOk) {
    if (table.options.write_through && status != kRecordOutOfRange) TakeBackAppend(table, new_count);
    return status;
  }
  AddToCounts(table, +1);  // the record count is now new_count
  if (table.options.write_through) {
    status = WriteAt(table.file, 0, table.header);
    // The header on disk does not count the record: neither does the handle, so the
    // next append takes the same place instead of leaving this record behind it.
    if (status != kOk) {
      AddToCounts(table, -1);
      TakeBackAppend(table, new_count);
    }
  }
  return status;
}

}  // namespace

int16_t DeletedState(uint8_t deletion_byte) {
  if (deletion_byte == kLiveFlag) return 0;
  if (deletion_byte == kDeletedFlag) return 1;
  return -1;
}

DbStatus ReadRecord(TableHandle& table, int32_t rec_no, RecordBuffer& out, int16_t& deleted) {
  return ReadThroughWindow(table, rec_no, out, !table.options.pointer_mode, deleted);
}

DbStatus WriteRecord(TableHandle& table, int32_t rec_no, const RecordBuffer& record) {
  return PutRecord(table, rec_no, record, {});
}

namespace {

// The record into the window and, with write-through, to the file followed by
// `trailer` in the same write.
DbStatus PutRecord(TableHandle& table, int32_t rec_no, const RecordBuffer& record, std::span<const uint8_t> trailer) {
  if (table.status != kHandleOpen) return kTableNotOpen;
  if (rec_no < 1 || rec_no > static_cast<int64_t>(table.record_count) + 1) return kRecordOutOfRange;
  const size_t record_length = table.RecordLength();
  if (record.size() < record_length) return kBufferTooSmall;

  // Bring in the window for the record without copying anything out. A record of the
  // table that fits the window but is not in it (the count grew on a refresh, or a
  // read failed) is loaded too, so the window never counts bytes it does not hold.
  const bool needs_load = !FitsWindow(table, rec_no) || (rec_no <= table.record_count && !InWindow(table, rec_no));
  if (needs_load) {
    RecordBuffer unused;
    int16_t deleted = 0;
    const DbStatus status = ReadThroughWindow(table, rec_no, unused, false, deleted);
    const bool past_end_expected = status == kRecordOutOfRange && rec_no > table.record_count;
    if (status != kOk && !past_end_expected) return status;
  }

  std::copy_n(record.begin(), record_length, WindowRecord(table, rec_no).begin());
  if (rec_no > table.record_count) {
    table.window_count = std::max(table.window_count, rec_no - table.window_first + 1);
    table.window_last = table.window_first + (table.window_count - 1);  // no overflow at the last record number
  }
  table.buffer_dirty = true;

  DbStatus status = kOk;
  if (table.options.write_through) {
    std::span<const uint8_t> bytes = std::span(record).first(record_length);
    RecordBuffer with_trailer;
    if (!trailer.empty()) {
      with_trailer.assign(bytes.begin(), bytes.end());
      with_trailer.insert(with_trailer.end(), trailer.begin(), trailer.end());
      bytes = with_trailer;
    }
    status = WriteAt(table.file, RecordPosition(table, rec_no), bytes);
    table.buffer_dirty = false;  // a failed write is not tried again later
  }
  if (status == kOk) {
    table.header_dirty = true;
    table.current_record = rec_no;
  }
  return status;
}

}  // namespace

DbStatus RoomForRecord(const TableHandle& table) {
  return table.record_count < kMaxRecords ? DbStatus(kOk) : DbStatus(kTableFull);
}

DbStatus InsertRecord(TableHandle& table, int32_t position, const RecordBuffer& record) {
  if (position == kAppendAtEnd) return AppendRecord(table, record);
  if (table.status != kHandleOpen) return kTableNotOpen;
  if (position < 1 || position > table.record_count) return kPositionOutOfRange;
  const size_t record_length = table.RecordLength();
  if (record.size() < record_length) return kBufferTooSmall;  // before anything moves
  if (DbStatus room = RoomForRecord(table); room != kOk) return room;
  if (platform::LargestFreeBlock() < record_length) return kNoMemory;

  RecordBuffer moving(record_length);
  const int32_t last = table.record_count;
  for (int32_t k = last; k >= position; --k) {
    int16_t deleted = 0;
    DbStatus status = ReadThroughWindow(table, k, moving, true, deleted);
    if (status == kOk) status = WriteRecord(table, k + 1, moving);
    if (status == kOk && k == last) status = WriteAt(table.file, RecordPosition(table, k + 2), kAppendEndMarks);
    if (status != kOk) return status;
  }
  DbStatus status = WriteRecord(table, position, record);
  if (status != kOk) return status;
  AddToCounts(table, +1);
  if (table.options.write_through) status = WriteAt(table.file, 0, table.header);
  return status;
}

DbStatus RemoveRecord(TableHandle& table, int32_t rec_no) {
  if (table.status != kHandleOpen) return kTableNotOpen;
  if (rec_no < 1 || rec_no > table.record_count) return kPositionOutOfRange;
  const size_t record_length = table.RecordLength();
  if (platform::LargestFreeBlock() < record_length) return kNoMemory;

  RecordBuffer moving(record_length);
  const int32_t last = table.record_count - 1;
  for (int32_t i = rec_no; i <= last; ++i) {
    int16_t deleted = 0;
    DbStatus status = ReadThroughWindow(table, i + 1, moving, true, deleted);
    if (status == kOk) status = WriteRecord(table, i, moving);
    if (status == kOk && i == last) {
      const int64_t end = RecordPosition(table, last + 1);
      status = WriteAt(table.file, end, kRemoveEndMark);
      if (status == kOk) status = platform::TruncateFile(table.file, end + 1);
    }
    if (status != kOk) return status;
  }
  AddToCounts(table, -1);
  return WriteTableHeader(table);
}
