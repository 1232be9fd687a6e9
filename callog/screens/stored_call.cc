/*
 * Lets the store finish each load before anything is drawn, and hands the result back even after
 * an error box, so callers must still check what they got.
 */
#include "callog/screens/stored_call.h"

#include "screen/step_boxes.h"

namespace {
void ShowFailure(ScreenRoutines& routines, const std::optional<StepFailure>& failure) {
  if (failure) ShowStepFailure(routines, *failure);
}
}  // namespace

LoadedCall LoadForScreen(CallStore& store, ScreenRoutines& routines, int32_t rec_no) {
  LoadedCall loaded;
  LoadForScreen(store, routines, rec_no, loaded);
  return loaded;
}

void LoadForScreen(CallStore& store, ScreenRoutines& routines, int32_t rec_no, LoadedCall& loaded) {
  store.LoadInto(rec_no, loaded);
  // Tested apart from the failure, so a call marked read that also carries a failure shows its
  // counters first and then the box.
  if (loaded.read) routines.ShowRecordCounters(loaded.record_count, loaded.rec_no);
  ShowFailure(routines, loaded.failure);
}

MemoBuffer LoadMemoForScreen(CallStore& store, ScreenRoutines& routines, const CallRecord& values) {
  // Value-initialised, so the caller gets defined bytes even when the load fails early.
  MemoBuffer memo{};
  ShowFailure(routines, store.LoadMemo(values[kMemoField], memo));
  return memo;
}
