/*
 * Asks, has the store delete the record and sorts the outcome: anything but kStored shows its box
 * and gives kFailed, on which browse loads the record again.
 */
#include "callog/screens/call_deletion.h"

#include "callog/screens/border_question.h"
#include "screen/step_boxes.h"

Deletion DeleteShownCall(ScreenParts& parts, const LoadedCall& shown) {
  Toolkit& tk = parts.toolkit;
  if (!AskOverMemoBorder(tk, parts.scheme, " Delete this call?")) return Deletion::kKept;
  const StoreOutcome outcome = parts.store.Delete(shown.rec_no, shown.bytes);
  if (outcome.kind == StoreOutcome::kStored) return Deletion::kDeleted;
  ShowStepFailure(parts.routines, outcome.failure);
  return Deletion::kFailed;
}
