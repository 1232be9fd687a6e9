#pragma once
// A dBase-III-style table file: the 32-byte header, the descriptors of its fields,
// and the handle through which an open table is read and written.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/status.h"
#include "engine/table_options.h"
#include "platform/files.h"

constexpr int kHeaderSize = 32;        // version, date, record count, lengths, reserved
constexpr int kRecordCountOffset = 4;  // the four bytes the header lock covers
constexpr int kHeaderLengthOffset = 8;
constexpr int kRecordLengthOffset = 10;
constexpr int kDescriptorSize = 32;
constexpr int kMaxFields = 127;  // a hash slot of 128 or more means a chain
constexpr int kHashSlots = 257;  // 0..126 direct, overflow from 256 downwards
static_assert(kRecordCountOffset + 4 <= kHeaderSize);

struct FieldDescriptor {
  std::string name;       // up to 10 characters, exactly as stored
  char field_type = 'C';  // type letter, unchanged
  uint8_t length = 0;
  uint8_t decimals = 0;  // for type N only; 0 otherwise
};

struct TableHandle {
  int16_t status = 0;  // kHandleOpen (505) while open
  platform::File file;
  int32_t record_count = 0;
  int32_t counted_records = 0;  // what the header counted at open: one more after an append cut short
  int32_t current_record = 0;
  uint8_t lock_state = 0;  // 2 = the header lock is held through this handle
  uint8_t share_mode = 0;  // 1 for open mode 0, 32 for mode 1, 64 for mode 2
  std::array<int16_t, kHashSlots> hash_table{};
  uint8_t hash_method = 1;
  std::vector<FieldDescriptor> fields;
  std::vector<uint16_t> field_offsets;
  uint8_t field_count = 0;
  bool header_dirty = false;
  std::array<uint8_t, kHeaderSize> header{};
  std::vector<uint8_t> buffer;  // the record window
  uint8_t load_strategy = 0;
  int32_t window_capacity = 0;
  int32_t window_first = 0;
  int32_t window_last = 0;
  int32_t window_count = 0;
  uint16_t buffer_bytes = 0;
  bool buffer_dirty = false;
  TableOptions options;  // as given at open

  // Convenience readers of the header copy.
  uint16_t HeaderLength() const;
  uint16_t RecordLength() const;
  int32_t HeaderRecordCount() const;  // bytes 4..7 of the header copy
};

// Open modes: 0 single user (no locks), 1 and 2 shared (ShareMode 32 or 64).
// On failure `out` is none and the status is the first failure. A damaged table
// (record length 0, fields running past the record length, more than 127 fields,
// header length past the end of the file or shorter than the directory) is refused
// with kDamagedTable. The record count is checked against the records in the file
// under the header lock, as record_count.h says: an append cut short opens with the
// records it left, any other count that is not the records present is refused with
// kDamagedTable, its detail() naming both numbers (unless
// options.take_records_present). Window options beyond the 16-bit BufferBytes are
// clamped to fit. The options stay in the handle: every later call on it goes by them.
[[nodiscard]] DbStatus OpenTable(const std::string& name, int open_mode, std::unique_ptr<TableHandle>& out,
                                 const TableOptions& options = {});
// Writes back a dirty header and window, closes, frees, and sets `table` to none.
// A failure before the close leaves the table open and usable.
[[nodiscard]] DbStatus CloseTable(std::unique_ptr<TableHandle>& table);
// kDamagedTable, the copy kept, when the disk header changed a length or holds a bad
// count; the count is taken as at open.
[[nodiscard]] DbStatus RefreshTableHeader(TableHandle& table);
[[nodiscard]] DbStatus WriteTableHeader(TableHandle& table);
// Flushes the open table file to stable storage.
[[nodiscard]] DbStatus FlushTable(TableHandle& table);
