#pragma once
// Records of an open table by number, read and written through the record window.
#include <cstdint>
#include <vector>

#include "engine/status.h"
#include "engine/table.h"

// One table record as stored: deletion byte (blank or "*") then every field as
// blank-padded text. Readers size it to the record length.
using RecordBuffer = std::vector<uint8_t>;

constexpr int32_t kAppendAtEnd = -1;  // InsertRecord position that appends
// Record numbers are signed 32-bit: a table that counts this many takes no more.
constexpr int32_t kMaxRecords = INT32_MAX;
constexpr uint8_t kEndOfFileMark = 26;

// A record's deletion byte as ReadRecord answers it: 0 a blank, 1 "*", -1 anything else.
int16_t DeletedState(uint8_t deletion_byte);

// Deleted: 0 when byte 0 is a blank, 1 when "*", -1 otherwise (also after a failed read).
// Out of range: 502 and a buffer of record-length zero bytes; a failed read zeroes it too.
// With options.pointer_mode on nothing is copied: the record is only brought into the window.
[[nodiscard]] DbStatus ReadRecord(TableHandle& table, int32_t rec_no, RecordBuffer& out, int16_t& deleted);
// rec_no 1 .. RecordCount + 1; the last one puts the record after the end without counting it.
// A record shorter than the record length is refused with kBufferTooSmall.
[[nodiscard]] DbStatus WriteRecord(TableHandle& table, int32_t rec_no, const RecordBuffer& record);
// AppendAtEnd appends (five end-of-file bytes follow, header rewritten); 1..RecordCount inserts before.
// A short record is refused with kBufferTooSmall, a full table with kTableFull, before anything moves.
[[nodiscard]] DbStatus InsertRecord(TableHandle& table, int32_t position, const RecordBuffer& record);
// kTableFull when the table counts kMaxRecords records: an append or insert would pass them.
// A store asks before it writes anything (its memo goes first).
[[nodiscard]] DbStatus RoomForRecord(const TableHandle& table);
// Later records move down; one end-of-file byte follows the new last record and the file is cut there.
[[nodiscard]] DbStatus RemoveRecord(TableHandle& table, int32_t rec_no);
