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

// The calls' records, one after another. Calls stored one after another mostly share
// their dates: the ISO text of the last one read is kept for the next call.
class CallRows {
 public:
  explicit CallRows(const CallCodec& codec) : codec_(codec) {}

  // The call's record, CR LF ended. `bytes_follow`: kValuePadding bytes after the
  // record may be read (not written out), as in a run of records.
  void Append(ReportOutput& out, std::span<const uint8_t> record, bool bytes_follow, std::span<const uint8_t> memo);

 private:
  char* PutRow(char* at, std::span<const uint8_t> record, bool padded, std::span<const uint8_t> memo);
  char* PutDateTime(char* at, std::span<const uint8_t> date, std::span<const uint8_t> time);

  const CallCodec& codec_;
  uint64_t last_date_ = ~uint64_t{0};  // the stored bytes of the date read last
  char last_iso_date_[10] = {};
  bool last_date_read_ = false;  // whether it could be read
};
