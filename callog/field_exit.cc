// What the command that ended a form field does: the Caller field's own rules, and
// FieldExit for fields 2 to 14. Up from the Caller field wraps to the Ok? field; End
// goes there from the Caller field and opens the memo from any other.
#include "callog/call_form.h"
#include "callog/call_log.h"
#include "callog/editor_commands.h"

bool CallLog::AbortConfirmed() {
  Routines.ClearBody();
  bool yes = AskKey(Tk.screen, Tk.keyboard, "Do you really want to ABORT the record? ", 6, 13, State.HighAttr, 'N');
  if (yes) Routines.ShowToggledOff("ABORTING THE RECORD.....");
  return yes;
}

void CallLog::RunMemoFromForm() {
  MemoSaveRequest = false;
  OpenMemoEditor();
  if (MemoSaveRequest) save_request_ = true;
}

EntryExit CallLog::CallerRules() {
  const uint8_t command = Tk.line_editor.EditCommand;
  if (command == kCommandAbort && AbortConfirmed()) return EntryExit::kAbort;
  if (State.EditEscaped) return EntryExit::kPark;
  switch (command) {
    case kCommandUp:
    case kCommandEnd: FormField = kOkFormField; break;
    case kCommandDown: FormField = kCallerFormField + 1; break;
    case kCommandHome: break;
    case kCommandSave: save_request_ = true; break;
    case kCommandMemo: RunMemoFromForm(); break;
    case kCommandPrint: PrintRecord(); break;
    default: FormField = kCallerFormField + 1; break;  // Enter, and Ctrl-T answered no
  }
  return EntryExit::kGoOn;
}

EntryExit CallLog::FieldExit() {
  const uint8_t command = Tk.line_editor.EditCommand;
  if (command == kCommandAbort) return AbortConfirmed() ? EntryExit::kAbort : EntryExit::kGoOn;
  if (State.EditEscaped) return EntryExit::kPark;
  switch (command) {
    case kCommandUp: --FormField; break;
    case kCommandDown: ++FormField; break;
    case kCommandHome: FormField = kCallerFormField; break;
    case kCommandEnd: FormField = kMemoFormField; break;
    case kCommandSave: save_request_ = true; break;
    case kCommandMemo: RunMemoFromForm(); break;
    case kCommandPrint: PrintRecord(); break;
    default: ++FormField; break;  // Enter
  }
  return EntryExit::kGoOn;
}
