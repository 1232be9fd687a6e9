#include "callog/screens/call_deletion.h"

#include "callog/screen_texts.h"
#include "screen/step_boxes.h"

Deletion DeleteShownCall(ScreenParts& parts, const LoadedCall& shown) {
  Toolkit& tk = parts.toolkit;
  const bool yes =
      AskKey(tk.screen, tk.keyboard, " Delete this call?", kQuestionRow, kQuestionColumn, parts.scheme.high_attr, 'N');
  tk.screen.WriteAt(CoveredBorder(), kQuestionRow, kQuestionColumn, parts.scheme.normal_attr);
  if (!yes) return Deletion::kKept;
  const StoreOutcome outcome = parts.store.Delete(shown.rec_no, shown.bytes);
  if (outcome.kind == StoreOutcome::kStored) return Deletion::kDeleted;
  ShowStepFailure(parts.routines, outcome.failure);
  return Deletion::kFailed;
}
