#pragma once
// Records of an open table by number, and field values by name, through the record window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/table.h"

// One table record as stored: deletion byte (blank or "*") then every field as
// blank-padded text. Readers size it to the record length.
using RecordBuffer = std::vector<uint8_t>;

constexpr int32_t AppendAtEnd = -1;  // InsertRecord position that appends
constexpr uint8_t kEndOfFileMark = 26;

// Deleted: 0 when byte 0 is a blank, 1 when "*", -1 otherwise (also after a failed read).
// Out of range: 502 and a buffer of record-length zero bytes; a failed read zeroes it too.
// With Settings.PointerMode on nothing is copied: the record is only brought into the window.
[[nodiscard]] DbStatus ReadRecord(TableHandle& table, int32_t rec_no, RecordBuffer& out, int16_t& deleted);
// rec_no 1 .. RecordCount + 1; the last one puts the record after the end without counting it.
// A record shorter than the record length is refused with kBufferTooSmall.
[[nodiscard]] DbStatus WriteRecord(TableHandle& table, int32_t rec_no, const RecordBuffer& record);
// AppendAtEnd appends (five end-of-file bytes follow, header rewritten); 1..RecordCount inserts before.
// A short record is refused with kBufferTooSmall before anything moves.
[[nodiscard]] DbStatus InsertRecord(TableHandle& table, int32_t position, const RecordBuffer& record);
// Later records move down; one end-of-file byte follows the new last record and the file is cut there.
[[nodiscard]] DbStatus RemoveRecord(TableHandle& table, int32_t rec_no);
// The field at full width, trailing blanks kept; 515 and an empty value when not found;
// kBufferTooSmall when the record ends inside the field (both operations).
[[nodiscard]] DbStatus GetFieldText(const TableHandle& table, std::string_view field_name, char& field_type,
                                    const RecordBuffer& record, std::string& value);
// Blanks the field and copies in at most its width of `value`; 515 leaves the record unchanged.
[[nodiscard]] DbStatus PutFieldText(const TableHandle& table, std::string_view field_name, char& field_type,
                                    RecordBuffer& record, std::string_view value);

[[nodiscard]] DbStatus FillWindow(TableHandle& table, int32_t first);
[[nodiscard]] DbStatus LoadWindowAt(TableHandle& table, int32_t rec_no);
[[nodiscard]] DbStatus LoadWindowAround(TableHandle& table, int32_t rec_no);
int32_t MinLong(int32_t a, int32_t b);
