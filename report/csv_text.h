#pragma once
// Stored values and memos in code page 437 written straight into the output as CSV
// fields in UTF-8: every call's twenty values go through here, so runs of plain ASCII
// are found and copied sixteen bytes at a time.
#include <cstdint>
#include <span>

// Room for the CSV field of `bytes` stored bytes: each becomes at most three UTF-8 bytes,
// and a doubled quote two, plus the two quotes around and 16 bytes the copies of plain
// runs may write past their end.
constexpr size_t CsvFieldRoom(size_t bytes) { return 3 * bytes + 2 + 16; }

// A value (as AppendValueAsUtf8 converts it), quoted only when it holds a comma, a quote,
// a CR or an LF. With `bytes_follow` the 16 bytes after the value may be read (not
// written out): the value lies in a padded copy of its record. Writes from `at` and
// answers the end.
char* PutCsvValue(char* at, std::span<const uint8_t> value, bool bytes_follow = false);

// The same of a field's bytes with their trailing blanks and NULs cut, as TrimmedValue
// cuts them; the field lies in a padded copy of its record.
char* PutTrimmedCsvValue(char* at, std::span<const uint8_t> field);

// The room past a record that lets every value of it be read with bytes following.
inline constexpr size_t kValuePadding = 16;
// A memo text, always quoted (memos hold line ends): its line ends (CR LF, or a CR or
// LF alone) as one LF each, a tab kept, a soft return (byte 141 then LF, where another
// dBase editor wrapped a line) dropped so that the wrapped line reads on, and every
// other byte as a value's.
char* PutCsvMemo(char* at, std::span<const uint8_t> memo);
