#pragma once
// The layout the printer and the text file share: nine lines of field values, then a
// rule, every line ended by carriage return and line feed. Values go out exactly as
// the call holds them, neither trimmed nor filled out. The memo lines follow the rule.
#include <cstdint>
#include <string>
#include <string_view>

#include "calls/call_record.h"
#include "calls/memo_buffer.h"

inline constexpr std::string_view kReportLineEnd = "\r\n";

// The rule on paper: 40 hyphens with one blank between each two (79 characters).
std::string PaperRule();
// The rule in a text file: 76 hyphens.
std::string TextFileRule();

// Lines 1 to 10: the record number right-aligned in 4 columns (a longer one takes the
// room it needs; 0, a call not yet stored, gives blanks), the call's values, "YES" or "NO " after "Ok? ", and `rule`.
std::string ReportHead(const CallRecord& call, int32_t rec_no, bool closed, std::string_view rule);
// Every memo line from the first, each ended by CR LF; the unfinished last line too,
// so an empty memo gives one empty line.
void AppendMemoLines(const MemoBuffer& memo, std::string& report);
