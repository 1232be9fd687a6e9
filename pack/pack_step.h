#pragma once
// What a step of the pack answers: the step, its status and, for the shell line, the
// file and the reason, taken when the step failed. The screen chooses the box's words
// from the step (pack_screen.h).
#include <string>
#include <string_view>

#include "engine/status.h"
#include "pack/pack_paths.h"

enum class PackStep {
  kNone,
  kLockTest,         // the lock self-test on both files
  kStationsBeating,  // the stations file before the station lock's try
  kStationLockHeld,  // the presence byte held by a station
  kStationLock,      // the presence byte could not be tried
  kRecovery,         // finishing or undoing an interrupted commit
  kOpen,             // opening the old pair
  kCallFields,       // the call fields looked up in D3.DBF
  kMemoCopy,         // reading D3.DBT, copying its memos, finishing Temp.DBT's memos
  kNewMemo,          // making Temp.DBT, and its stamp
  kNewTable,         // making Temp.DBF, its presence byte, and its stamp
  kRecordRead,       // reading D3.DBF's records and what lies after them
  kRecordPut,        // writing Temp.DBF's records and finishing it
  kNewMemoClose,     // closing Temp.DBT
  kCloseOld,         // closing the old pair after the build
  kStationsSince,    // the stations file again, before the commit
  kCommit,           // the renames
  kClose,            // closing what is open at the end
};

struct PackOutcome {
  PackStep step = PackStep::kNone;
  DbStatus status = kOk;
  std::string file;    // what the shell line names; empty for a line that names none
  std::string reason;  // the rest of the shell line

  bool Ok() const { return status == kOk; }
};

// `step` failed with `status`: the file and reason as the failure left them, now,
// before any later step can change them.
PackOutcome StepFailed(PackStep step, DbStatus status, const PackPaths& paths);
// `step` refused with words of its own.
PackOutcome StepRefused(PackStep step, DbStatus status, std::string file, std::string_view reason);
