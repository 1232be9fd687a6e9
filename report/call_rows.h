#pragma once
// Every call as one CSV record: the form's fields under the form's labels (Caller,
// Company, By, ..., Ok?), then the start and stop as ISO 8601 date and time, the
// elapsed time in minutes and the memo text (always quoted). Values without their
// trailing blanks, in UTF-8; a date or time that cannot be read is an empty field.
#include <cstdint>
#include <span>
#include <string>

#include "calls/call_codec.h"
#include "report/report_output.h"

// The header record, CR LF ended.
std::string CallRowsHeader();

// The call's record, CR LF ended.
void AppendCallRow(ReportOutput& out, const CallCodec& codec, std::span<const uint8_t> record,
                   std::span<const uint8_t> memo);
