// One record entry, from its beginning (a new call, a revision handed over by find or
// browse, or the resumption of a parked entry) through the field loop to its end
// (saved, aborted, or parked until T).
#include <string>

#include "callog/call_form.h"
#include "callog/call_log.h"
#include "callog/screen_texts.h"

namespace {

constexpr size_t kOriginLength = 7;

}  // namespace

void CallLog::EditCall() {
  const bool resuming = State.EscapeMode;
  if (resuming) {
    BeginResumption();
  } else if (State.EditRequest) {
    BeginRevision();
  } else {
    BeginNewCall();
  }
  if (!resuming) FreshMemo = !State.FindMode && !State.BrowseMode;
  save_request_ = false;
  ok_answer_.clear();
  State.FindMode = State.BrowseMode = State.EscapeMode = false;
  State.TimerMode = true;
  State.MenuBarShown = false;
  DrawBars();
  Store.MemoGrew = false;
  Tk.screen.WriteAt(kFormHint, kHintRow, kHintColumn, State.HighAttr);

  for (;;) {
    EntryExit exit = EditFormField();
    if (exit == EntryExit::kAbort) {
      EndEntry();
      return;
    }
    if (exit == EntryExit::kPark) {
      Park();
      return;
    }
    if (save_request_) {
      SaveCall();
      return;
    }
  }
}

void CallLog::BeginResumption() {
  Tk.screen.WriteAt(std::string(36, ' '), 5, 21, State.HighAttr);
  Tk.screen.WriteAt(std::string(29, ' '), 6, 24, State.HighAttr);
  Resume();
  DrawCallLabels();
  ShowCallValues();
  if (!FreshMemo) {
    if (MemoEdited) {
      ShowEditedMemo();
    } else {
      ShowMemo();
    }
  }
  // The entry stores its own memo, whatever showing it loaded.
  State.MemoText = Parked.MemoText;
}

void CallLog::BeginRevision() {
  State.EditRequest = false;
  State.TimerMode = true;
  MemoEdited = false;
  Routines.ShowReturning(State.BrowseMode ? "changing from BROWSE to EDIT mode!" : "changing from FIND to EDIT mode!");
  Tk.screen.WriteAt(std::string(49, ' '), 6, 13, State.NormalAttr);
  TrimFormFields();
  ShowFoundRecord();
  MemoBlocksAtLoad = MemoBlockCount();
  ShowClock();
  PriorElapsed = SplitSeconds(TextToTime("hh:mm", Store.FormRecord[kElapseTimeField]));
  State.StartDay = State.StopDay;
  State.StartTime = State.NowTime;
  EntryStartDay = State.StartDay;
  ReviseStartTime = TimeToText("hh:mm", State.StartTime);
  ReviseStartDate = DayToText("mm/dd/yy", State.StartDay);
  FormField = kCallerFormField;
}

void CallLog::BeginNewCall() {
  CallRecord& form = Store.FormRecord;
  Routines.ClearMessageRow();
  form.Clear();
  ReadClock();  // the clock's current reading, also when T was typed ahead
  State.StartDay = State.StopDay;
  State.StartTime = State.NowTime;
  EntryStartDay = State.StartDay;
  form[kStartDateField] = DayToText("mm/dd/yy", State.StartDay);
  form[kStartTimeField] = TimeToText("hh:mm", State.StartTime);
  ShowClock();
  MemoEdited = false;
  FormField = kCallerFormField;
  form[kOriginField] = EnvironmentValue("NETNAME").substr(0, kOriginLength);
}

EntryExit CallLog::EditFormField() {
  LineEditor& editor = Tk.line_editor;
  if (FormField >= kCallerFormField && FormField < kOkFormField) {
    const FormFieldPlace& place = kFormFields[FormField - 1];
    editor.EditLine(place.prompt, place.row, place.column, place.length, State.HighAttr, State.NormalAttr,
                    State.NormalAttr, State.EditEscaped, Store.FormRecord[place.value]);
    return FormField == kCallerFormField ? CallerRules() : FieldExit();
  }
  if (FormField == kOkFormField) return EditOkField();
  RunMemoFromForm();
  FormField = kCallerFormField;
  return EntryExit::kGoOn;
}

// The stored answer is never offered: passing the field with Enter makes the call open.
EntryExit CallLog::EditOkField() {
  ok_answer_.clear();
  ClosedFlag = false;
  Tk.line_editor.EditLine(kOkField.prompt, kOkField.row, kOkField.column, kOkField.length, State.HighAttr,
                          State.NormalAttr, State.NormalAttr, State.EditEscaped, ok_answer_);
  std::string& closed = Store.FormRecord[kClosedField];
  if (ok_answer_ == "Y" || ok_answer_ == "y") {
    ClosedFlag = true;
    closed = "T";
  } else if (ok_answer_.empty() || ok_answer_ == "N" || ok_answer_ == "n") {
    closed = "F";
  }
  Tk.screen.WriteAt(ClosedText(ClosedFlag), kClosedShownRow, kClosedShownColumn, State.NormalAttr);
  return FieldExit();
}

// ESC in any field. CLOSED is left as the Ok? field (if visited in this run) set it.
void CallLog::Park() {
  if (!MemoEdited && FreshMemo) ClearMemoText();
  Store.ParkedRecord = Store.FormRecord;
  Parked.RecNo = State.CurrentRecNo;
  Parked.LoadedBuffer = Store.LoadedBuffer;
  Parked.MemoText = State.MemoText;
  Parked.MemoBlocksAtLoad = MemoBlocksAtLoad;
  Parked.ClosedFlag = ClosedFlag;
  Parked.FormField = FormField;
  Parked.StartDay = State.StartDay;
  Parked.StartTime = State.StartTime;
  State.EscapeMode = true;
}

// Puts back what parking kept, over whatever find and browse showed meanwhile.
void CallLog::Resume() {
  Store.FormRecord = Store.ParkedRecord;
  State.CurrentRecNo = Parked.RecNo;
  Store.LoadedBuffer = Parked.LoadedBuffer;
  State.MemoText = Parked.MemoText;
  MemoBlocksAtLoad = Parked.MemoBlocksAtLoad;
  ClosedFlag = Parked.ClosedFlag;
  FormField = Parked.FormField;
  State.StartDay = Parked.StartDay;
  State.StartTime = Parked.StartTime;
}

void CallLog::EndEntry() {
  State.StartDay = -1;
  State.StartTime = -1;
  State.TimerMode = false;
  State.EditExisting = false;
}
