#pragma once
// Opening and closing the call files as both programs show it: the note while they
// open, the error box when a file cannot be opened or closed.
#include "calls/call_store.h"
#include "screen/screen_routines.h"

// " Please Wait - Opening Files ", then the store's Open; on failure the box "Problem
// Opening DBF's" and the failed status. kOk when both files are open.
DbStatus OpenCallFilesShown(CallStore& store, ScreenRoutines& routines);
// "Please Wait - Closing Files", the store's Close, and "Problem Closing DBF's." once
// when either close failed.
DbStatus CloseCallFilesShown(CallStore& store, ScreenRoutines& routines);
