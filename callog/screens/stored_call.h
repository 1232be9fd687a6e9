#pragma once
// Reading a stored call for the screen: the store's answer, with the counters of a
// record read and the error box of a failed step shown after the store returned.
#include <cstdint>

#include "calls/call_store.h"
#include "screen/screen_routines.h"

// Record `rec_no`; "TotalRec#" and "ReadRec#" when it was read and is live.
LoadedCall LoadForScreen(CallStore& store, ScreenRoutines& routines, int32_t rec_no);
void LoadForScreen(CallStore& store, ScreenRoutines& routines, int32_t rec_no, LoadedCall& loaded);
// The memo `values` names; the empty memo (or what was read) after a failure.
MemoBuffer LoadMemoForScreen(CallStore& store, ScreenRoutines& routines, const CallRecord& values);
