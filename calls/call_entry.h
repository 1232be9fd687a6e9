#pragma once
// The call being entered, as one value: what the operator typed and what it needs to
// be stored. Parking keeps it whole; the record store reads its values, its memo and,
// for a revision, the identity of the stored record it replaces.
#include <cstdint>
#include <optional>

#include "calls/call_record.h"
#include "calls/memo_buffer.h"
#include "engine/records.h"

// The stored record a revision rewrites, as it was when the revision began.
struct StoredIdentity {
  int32_t rec_no = 0;
  RecordBuffer loaded;        // its bytes as loaded: a rewrite needs them unchanged on disk
  int memo_blocks = 0;        // the stored memo's block count: a memo that needs more moves
  int32_t prior_elapsed = 0;  // the stored ELAPSETIME in seconds, added to this entry's time
};

// The memo's state during entry.
struct EntryMemo {
  bool fresh = false;   // a new call whose memo has never been in the editor
  bool edited = false;  // the editor ran: edit_buffer holds what the operator typed
  MemoBuffer edit_buffer{};
};

struct CallEntry {
  CallRecord values;       // the twenty values; the form edits fifteen of them
  MemoBuffer memo{};       // the memo as it will be stored
  bool closed = false;     // the Ok? answer: the call is closed ("YES")
  int32_t start_day = -1;  // when this entry began: the timer runs from here
  int32_t start_time = -1;
  std::optional<StoredIdentity> revision;  // none for a new call
  EntryMemo memo_state;
  int form_field = 1;  // the form field to edit next, 1 to 15 (the memo)
  // The record number its report shows: a revision's own; 0 (none) for a new call.
  int32_t report_rec_no = 0;
};
