#pragma once
// CSV as RFC 4180 lays it out, which spreadsheets, Python's csv module and
// PostgreSQL's COPY (FORMAT csv) all read: records end in CR LF, and a field that
// holds a comma, a quote, a CR or an LF is quoted, each quote in it doubled.
#include <string>
#include <string_view>

inline constexpr std::string_view kCsvRecordEnd = "\r\n";

// Appends `text` as one field, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view text);
