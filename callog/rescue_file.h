#pragma once
// A call that a signal would end the program on: written out beside the call files in
// the text file's layout, so that nothing typed is lost, and read back whole at the next
// start of the same operator.
//
// The file holds the text file's head (callog/screens/report_layout.h), the memo as
// typed (every byte, each line in full), CR LF, and then the rescue lines, which bring
// the call back as it was, each ended by CR LF:
//
//   === dorven rescue 1 ===
//   NETNAME JOHNSMITH                    the operator who typed it
//   TIMER 5474 38100                     the entry's start: the clock's day and second
//   CLOSED 0                             the Ok? answer: 1 closed
//   FIELD 3                              the form field to go on with, 1 to 15
//   REPORT 12                            the record number its report shows, 0 none
//   MEMO 123                             the memo's bytes
//   REVISION none                        a new call; for a revision: record number,
//                                        memo blocks, stored elapsed seconds, and the
//                                        record's bytes as loaded, in hex
//   CALLER Ms. James Harris              the twenty values, in the table's order
//   ...
//   MEMOFLD
//   === end ===
//
// A value's bytes below 32, byte 127 and "\" are written as "\" and two hex digits;
// the others (code page 437) stand as they are. A file is read back only when its head
// and memo are exactly what its rescue lines give: a file changed by hand is refused.
#include <optional>
#include <string>
#include <string_view>

#include "callog/program_settings.h"
#include "calls/call_entry.h"
#include "platform/clock.h"
#include "platform/files.h"

struct RescueWrite {
  bool saved = false;
  std::string line;  // for standard error: the file's name, or why it could not be written
};

// Writes `entry` (its values and the memo as the operator sees it) to
// NETDRIVE + "D3-" + the operator prefix + "-yyyymmdd-hhmmss.TXT", taking the next
// second's name while one is taken. The file goes by `env` (none: the plain env).
RescueWrite WriteRescueFile(const ProgramSettings& settings, const CallEntry& entry, platform::Clock& clock,
                            std::string_view what, const platform::FileEnv* env = nullptr);

// The whole file for `entry`, typed by the operator `netname`.
std::string RescueText(const CallEntry& entry, std::string_view netname);

struct RescuedCall {
  std::optional<CallEntry> entry;  // none: `problem` says why
  std::string netname;
  std::string problem;
};
// The call a rescue file holds, as it was when it was written. The memo comes back as
// the memo to store; a revision comes back a revision of the same stored record, whose
// rewrite is refused if that record changed since.
RescuedCall ReadRescueText(std::string_view text);
