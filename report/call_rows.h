#pragma once
// Every call as one CSV record: the form's fields under the form's labels (Caller,
// Company, By, ..., Ok?), then the start and stop as ISO 8601 date and time, the
// elapsed time in minutes and the memo text. Values without their trailing blanks,
// in UTF-8; a date or time that cannot be read is an empty field.
#include <cstdint>
#include <span>
#include <string>

#include "calls/call_codec.h"

// The header record, CR LF ended.
std::string CallRowsHeader();

class CallRowWriter {
 public:
  explicit CallRowWriter(const CallCodec& codec) : codec_(codec) {}
  // The call's record, CR LF ended, appended to `out`.
  void Append(std::string& out, std::span<const uint8_t> record, std::span<const uint8_t> memo);

 private:
  void AppendText(std::string& out);

  const CallCodec& codec_;
  std::string text_;  // one field's UTF-8, room kept from call to call
};
