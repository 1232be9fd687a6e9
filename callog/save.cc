// Saving an entry: the Re-Write or New question of a revision, the stop stamp and the
// elapsed time, and the store. A re-save refused because another station changed the
// call parks the entry, so the typed revision waits for T.
#include <cstdint>

#include "callog/call_log.h"
#include "toolkit/key_codes.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr uint8_t kSaveBoxAttr = 0x76;

int32_t SecondsOfSpan(const HourMinSec& span) { return span.hours * 3600 + span.minutes * 60 + span.seconds; }

}  // namespace

// False when the operator aborted the record at the question.
bool CallLog::AskRewriteOrNew() {
  Screen& screen = Tk.screen;
  for (;;) {
    Routines.ClearMessageRow();
    screen.WriteAt("\xD5", 22, 17, State.NormalAttr);
    screen.WriteAt("\xB8", 22, 62, State.NormalAttr);
    screen.WriteAt("\xB3", 23, 62, State.NormalAttr);
    screen.WriteAt("\xB3", 23, 17, State.NormalAttr);
    State.BoxAttr = kSaveBoxAttr;
    screen.WriteAt("Press <R> for Re-Write or <N> for New: ", 23, 19, State.BoxAttr);
    State.BoxAttr = State.Scheme.BoxAttr;
    screen.MoveCursor(58, 23);
    screen.CursorHalf();
    const uint8_t answer = KeyChar(WaitKeyWithClock());
    screen.CursorOff();
    if (answer == 'N' || answer == 'n') {
      // Stored as a new call that began when the revision began.
      State.EditExisting = false;
      Store.FormRecord[kStartDateField] = ReviseStartDate;
      Store.FormRecord[kStartTimeField] = ReviseStartTime;
    } else if (answer == 27) {
      if (AskKey(screen, Tk.keyboard, "Do you really want to ABORT the record?", 23, 18, State.HighAttr, 'N')) {
        Routines.ShowToggledOff("ABORTING THE RECORD.....");
        return false;
      }
    }
    screen.WriteAt(" ", 23, 58, State.NormalAttr);
    if (answer == 'R' || answer == 'r' || answer == 'N' || answer == 'n') return true;
  }
}

// This entry's time from its "hh:mm" start to the "hh:mm" stop. Within one day it is
// their difference; across midnight the texts are taken with their days, modulo 24 hours.
int32_t CallLog::EntrySeconds() {
  const CallRecord& form = Store.FormRecord;
  const int32_t start = TextToTime("hh:mm", State.EditExisting ? ReviseStartTime : form[kStartTimeField]);
  const int32_t stop = TextToTime("hh:mm", form[kStopTimeField]);
  if (EntryStartDay == State.StopDay || EntryStartDay < 0 || start < 0 || stop < 0) {
    return SecondsOfSpan(SecondsBetween(start, stop));
  }
  int64_t seconds = int64_t{State.StopDay - EntryStartDay} * kSecondsPerDay + stop - start;
  seconds %= kSecondsPerDay;
  if (seconds < 0) seconds += kSecondsPerDay;
  return static_cast<int32_t>(seconds);
}

void CallLog::SaveCall() {
  if (State.EditExisting && !AskRewriteOrNew()) {
    EndEntry();
    return;
  }
  Routines.ClearBody();
  CallRecord& form = Store.FormRecord;
  ReadClock();  // the moment of the save, its date following the clock past midnight
  form[kStopDateField] = DayToText("mm/dd/yy", State.StopDay);
  form[kStopTimeField] = TimeToText("hh:mm", State.NowTime);
  int32_t elapsed = EntrySeconds();
  if (State.EditExisting) {
    elapsed = (elapsed + SecondsOfSpan(PriorElapsed)) % kSecondsPerDay;
  }
  form[kElapseTimeField] = TimeToText("hh:mm", elapsed);
  // A new call whose memo was never opened is stored with an empty memo.
  if (!MemoEdited && FreshMemo) ClearMemoText();
  // A memo that needs no more blocks than the stored one is rewritten in place.
  if (State.EditExisting) Store.MemoGrew = MemoBlockCount() > MemoBlocksAtLoad;
  Store.StoreRecord = form;
  Store.PutCallValues();
  if (State.EditExisting) {
    Store.RecordUnchanged = true;  // only the re-read of the record refuses
    Store.ResaveCall();
    if (!Store.RecordUnchanged) {
      Park();
      return;
    }
    if (!Store.StoreFailed) Routines.ShowToggledOff("Log Record revised");
  } else {
    Store.AppendCall();
    if (!Store.StoreFailed) Routines.ShowToggledOff("Log Record added");
  }
  EndEntry();
}
