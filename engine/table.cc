// Opening and closing a table, and its 32-byte header copy.
#include "engine/table.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/byte_coding.h"
#include "engine/field_directory.h"
#include "engine/file_steps.h"
#include "engine/locks.h"
#include "engine/record_count.h"
#include "engine/record_window.h"
#include "engine/share_mode.h"
#include "platform/heap.h"

namespace {

constexpr uint8_t kVersionMask = 0x07;  // 0x03, 0x83 and 0x8B all carry 3 in the low bits
constexpr uint8_t kVersionTable = 0x03;

std::span<const uint8_t, 4> CountBytes(const std::array<uint8_t, kHeaderSize>& header) {
  return std::span<const uint8_t, kHeaderSize>(header).subspan<kRecordCountOffset, 4>();
}

// What the header says must be possible in the file it heads (its count: record_count.h).
DbStatus CheckHeader(TableHandle& table) {
  if (table.RecordLength() == 0) return kDamagedTable;
  int64_t size = 0;
  const DbStatus status = platform::FileSize(table.file, size);
  if (status != kOk) return status;
  if (table.HeaderLength() > size) return kDamagedTable;
  return kOk;
}

// The header and the field directory in one read: a reopen after every store costs
// one system call here, not one a field. Fewer bytes than a header is a short read.
DbStatus ReadHeaderAndDirectory(TableHandle& table, std::vector<uint8_t>& head) {
  head.resize(kHeaderSize + kDirectoryReadBytes);
  size_t got = 0;
  DbStatus status = SeekTo(table.file, 0);
  if (status == kOk) status = platform::ReadUpTo(table.file, head, got);
  if (status == kOk && got < kHeaderSize) {
    status = DbStatus::IoError(kShortRead, table.file.Path(), 0);
  }
  if (status != kOk) return status;
  head.resize(got);
  std::copy_n(head.begin(), kHeaderSize, table.header.begin());
  return kOk;
}

}  // namespace

uint16_t TableHandle::HeaderLength() const {
  return WordFromBytes(std::span<const uint8_t, kHeaderSize>(header).subspan<kHeaderLengthOffset, 2>());
}

uint16_t TableHandle::RecordLength() const {
  return WordFromBytes(std::span<const uint8_t, kHeaderSize>(header).subspan<kRecordLengthOffset, 2>());
}

int32_t TableHandle::HeaderRecordCount() const { return LongFromBytes(CountBytes(header)); }

DbStatus OpenTable(const std::string& name, int open_mode, std::unique_ptr<TableHandle>& out,
                   const TableOptions& options) {
  out.reset();
  if (platform::LargestFreeBlock() < sizeof(TableHandle)) return kNoMemory;
  auto table = std::make_unique<TableHandle>();
  table->options = options;
  if (IsShared(open_mode)) (void)platform::MarkShareable(name);  // its answer does not matter

  DbStatus status = platform::OpenFile(name, table->file, options.env, options.file_mode);
  if (status != kOk) return status;

  if (IsShared(open_mode)) {
    table->share_mode = ShareModeFor(open_mode);
    table->lock_state = 0;
    (void)LockTableHeader(*table, kLockWait, options.open_patience);  // the open goes on where locking is not supported
  }
  std::vector<uint8_t> head;
  status = ReadHeaderAndDirectory(*table, head);
  // The count is checked against the records under the header lock: a store of
  // another station between the two would look like records past the count.
  if (status == kOk && (table->header[0] & kVersionMask) != kVersionTable) status = kNotATable;
  if (status == kOk) status = CheckHeader(*table);
  if (status == kOk) {
    table->counted_records = table->HeaderRecordCount();
    status = TakeRecordCount(*table, table->header);
  }
  if (IsShared(open_mode) && (table->lock_state & kHeaderLockBit) != 0) {
    // A header lock this handle could not let go would hold every other station: the
    // open fails instead, and closing the file drops the lock.
    const DbStatus release_status = LockTableHeader(*table, kLockRelease);
    if (status == kOk) status = release_status;
  }
  if (status == kOk) {
    table->current_record = 0;
    table->status = kHandleOpen;
    table->record_count = table->HeaderRecordCount();
    table->share_mode = ShareModeFor(open_mode);
    table->lock_state = 0;
    table->window_first = 0;
    table->window_count = 0;
    table->buffer_bytes = table->RecordLength();
    status = BuildFieldDirectory(*table, std::span<const uint8_t>(head).subspan(kHeaderSize));
  }
  if (status == kOk) {
    table->header_dirty = false;
    table->buffer_dirty = false;
    status = SetupWindow(*table);
  }
  if (status != kOk) {
    (void)platform::CloseFile(table->file);
    table->status = 0;
    return status;  // the handle and all it holds are freed here
  }
  out = std::move(table);
  return kOk;
}

DbStatus CloseTable(std::unique_ptr<TableHandle>& table) {
  if (!table || table->status != kHandleOpen) return kTableNotOpen;
  DbStatus status = SeekTo(table->file, 0);
  if (status != kOk) return status;
  // With write-through every change of the header copy was written at once, under the
  // caller's header lock. Writing the copy again here, when no lock is held, would put
  // back a record count that another station has raised since: its calls would be lost.
  DbStatus header_status = kOk;
  if (table->header_dirty && !table->options.write_through) header_status = WriteFrom(table->file, table->header);
  DbStatus window_status = kOk;
  if (table->buffer_dirty) window_status = FlushWindow(*table, table->window_first);
  if (header_status != kOk) return header_status;
  if (window_status != kOk) return window_status;

  status = platform::CloseFile(table->file);
  table->status = 0;
  table.reset();
  return status;
}

DbStatus RefreshTableHeader(TableHandle& table) {
  std::array<uint8_t, kHeaderSize> fresh{};
  DbStatus status = ReadAt(table.file, 0, fresh);
  if (status != kOk) return status;
  // The window and field offsets were sized by the lengths read at open; a header
  // that changed them belongs to a damaged file.
  const bool same_lengths = std::equal(fresh.begin() + kHeaderLengthOffset, fresh.begin() + kRecordLengthOffset + 2,
                                       table.header.begin() + kHeaderLengthOffset);
  if (!same_lengths) return kDamagedTable;
  if ((status = TakeRecordCount(table, fresh)) != kOk) return status;
  table.header = fresh;
  table.record_count = table.HeaderRecordCount();
  return kOk;
}

DbStatus WriteTableHeader(TableHandle& table) {
  if (table.status != kHandleOpen) return kTableNotOpen;
  return WriteAt(table.file, 0, table.header);
}

DbStatus FlushTable(TableHandle& table) {
  if (table.status != kHandleOpen) return kTableNotOpen;
  return platform::FlushFile(table.file);
}
