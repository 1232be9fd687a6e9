#include "callog/screens/entry_screen.h"

#include <string>
#include <utility>

#include "callog/editor_commands.h"
#include "callog/key_wait_scope.h"
#include "callog/screen_texts.h"
#include "callog/screens/function_bar.h"
#include "callog/screens/key_help_pages.h"
#include "callog/screens/key_help_wait.h"
#include "callog/screens/stored_call.h"
#include "screen/step_boxes.h"
#include "toolkit/key_codes.h"
#include "toolkit/strings.h"

namespace {

constexpr size_t kOriginLength = 7;
constexpr int32_t kSecondsPerDay = 86400;
constexpr std::string_view kAborting = "ABORTING THE RECORD.....";

// What the commands that end a form field do, beyond Enter (the next field).
enum class FieldKey { kPrevious, kNext, kFirst, kLast, kSave, kMemo, kPrint };
constexpr struct {
  uint8_t command;
  FieldKey key;
} kFieldCommands[] = {
    {kCommandUp, FieldKey::kPrevious}, {kCommandDown, FieldKey::kNext}, {kCommandHome, FieldKey::kFirst},
    {kCommandEnd, FieldKey::kLast},    {kCommandSave, FieldKey::kSave}, {kCommandMemo, FieldKey::kMemo},
    {kCommandPrint, FieldKey::kPrint},
};

std::optional<FieldKey> FieldKeyOf(uint8_t command) {
  for (const auto& entry : kFieldCommands) {
    if (entry.command == command) return entry.key;
  }
  return std::nullopt;
}

// Where a move goes. Up from the Caller field wraps to the Ok? field and End goes
// there; End from any other field opens the memo.
int MovedField(FieldKey key, int field) {
  const bool caller = field == kCallerFormField;
  switch (key) {
    case FieldKey::kPrevious: return caller ? kOkFormField : field - 1;
    case FieldKey::kNext: return field + 1;
    case FieldKey::kFirst: return kCallerFormField;
    case FieldKey::kLast: return caller ? kOkFormField : kMemoFormField;
    default: return field;
  }
}

int32_t SecondsOfSpan(const HourMinSec& span) { return span.hours * 3600 + span.minutes * 60 + span.seconds; }

}  // namespace

ClockFace EntryScreen::Face(const CallEntry& entry) const {
  return ClockFace::Timed(entry.start_day, entry.start_time);
}

EntryResult EntryScreen::NewCall() {
  p_.routines.ClearMessageRow();
  CallEntry entry;
  CallRecord& values = entry.values;
  p_.clock.Read();  // the clock's current reading, also when T was typed ahead
  entry.start_day = p_.clock.Today();
  entry.start_time = p_.clock.Now();
  values[kStartDateField] = DayToText("mm/dd/yy", entry.start_day);
  values[kStartTimeField] = TimeToText("hh:mm", entry.start_time);
  p_.clock.Show(Face(entry));
  values[kOriginField] = settings_.Environment("NETNAME").substr(0, kOriginLength);
  entry.memo = EmptyMemo();
  entry.memo_state.fresh = true;
  return Run(std::move(entry));
}

EntryResult EntryScreen::Revise(const FoundCall& found) {
  Screen& screen = p_.toolkit.screen;
  p_.routines.ShowReturning(found.from_browse ? "changing from BROWSE to EDIT mode!"
                                              : "changing from FIND to EDIT mode!");
  screen.WriteAt(std::string(49, ' '), 6, 13, p_.scheme.normal_attr);
  CallEntry entry;
  entry.values = found.call.values;
  TrimFormFields(entry.values);
  entry.values[kOriginField] = TrimRight(entry.values[kOriginField]);
  entry.closed = found.closed;
  // The call in full, with its own dates and times on row 2, and its stored memo.
  p_.form.DrawLabels();
  p_.form.ShowValues(entry.values, entry.closed, true);
  entry.memo = LoadMemoForScreen(p_.store, p_.routines, entry.values);
  p_.form.ShowMemo(entry.memo);
  p_.clock.Show(ClockFace{});
  entry.revision = StoredIdentity{found.call.rec_no, found.call.bytes, MemoBlockCount(entry.memo),
                                  SecondsOfSpan(SplitSeconds(TextToTime("hh:mm", entry.values[kElapseTimeField])))};
  // The timer starts at the clock's reading; STARTDATE and STARTTIME keep the call's own.
  entry.start_day = p_.clock.Today();
  entry.start_time = p_.clock.Now();
  entry.report_rec_no = found.call.rec_no;
  return Run(std::move(entry));
}

EntryResult EntryScreen::Resume(CallEntry entry) {
  Screen& screen = p_.toolkit.screen;
  screen.WriteAt(std::string(36, ' '), 5, 21, p_.scheme.high_attr);  // over the parked notice
  screen.WriteAt(std::string(29, ' '), 6, 24, p_.scheme.high_attr);
  p_.form.DrawLabels();
  p_.form.ShowValues(entry.values, entry.closed, false);
  if (!entry.memo_state.fresh) {
    if (entry.memo_state.edited) {
      p_.form.ShowEditedMemo(entry.memo_state.edit_buffer);
    } else {
      p_.form.ShowMemo(entry.memo);
    }
  }
  return Run(std::move(entry));
}

EntryResult EntryScreen::Run(CallEntry entry) {
  editing_ = &entry;
  struct EditingScope {
    const CallEntry*& editing;
    ~EditingScope() { editing = nullptr; }
  } editing{editing_};
  help_ = &kFormHelp;
  KeyWaitScope waits(p_.toolkit.keyboard, [this, &entry] {
    if (help_ == nullptr) return p_.clock.WaitKey(Face(entry));
    return WaitKeyWithHelp(p_.toolkit, p_.clock, p_.scheme, Face(entry), *help_);
  });
  DrawFunctionBar(p_.toolkit.screen, p_.scheme, ActiveScreen::kEntry, false);
  p_.toolkit.screen.WriteAt(kFormHint, kHintRow, kHintColumn, p_.scheme.high_attr);
  for (;;) {
    switch (EditField(entry)) {
      case FieldEnd::kGoOn: break;
      case FieldEnd::kAbort: return EntryResult{EntryResult::kAborted, 0, std::nullopt};
      case FieldEnd::kPark: return Park(std::move(entry));
      case FieldEnd::kSave: return Save(std::move(entry));
    }
  }
}

EntryScreen::FieldEnd EntryScreen::EditField(CallEntry& entry) {
  if (entry.form_field == kOkFormField) return EditOkField(entry);
  if (entry.form_field < kCallerFormField || entry.form_field > kOkFormField) {
    const bool save = EditMemo(entry);
    entry.form_field = kCallerFormField;
    return save ? FieldEnd::kSave : FieldEnd::kGoOn;
  }
  LineEditor& editor = p_.toolkit.line_editor;
  const FormFieldPlace& place = kFormFields[entry.form_field - 1];
  bool escaped = false;
  editor.EditLine(place.prompt, place.row, place.column, place.length, p_.scheme.high_attr, p_.scheme.normal_attr,
                  p_.scheme.normal_attr, escaped, entry.values[place.value]);
  return AfterField(entry, editor.edit_command, escaped);
}

// The stored answer is never offered: passing the field with Enter makes the call open.
EntryScreen::FieldEnd EntryScreen::EditOkField(CallEntry& entry) {
  std::string answer;
  entry.closed = false;
  bool escaped = false;
  LineEditor& editor = p_.toolkit.line_editor;
  editor.EditLine(kOkField.prompt, kOkField.row, kOkField.column, kOkField.length, p_.scheme.high_attr,
                  p_.scheme.normal_attr, p_.scheme.normal_attr, escaped, answer);
  std::string& closed = entry.values[kClosedField];
  if (answer == "Y" || answer == "y") {
    entry.closed = true;
    closed = "T";
  } else if (answer.empty() || answer == "N" || answer == "n") {
    closed = "F";
  }
  p_.toolkit.screen.WriteAt(ClosedText(entry.closed), kClosedShownRow, kClosedShownColumn, p_.scheme.normal_attr);
  return AfterField(entry, editor.edit_command, escaped);
}

EntryScreen::FieldEnd EntryScreen::AfterField(CallEntry& entry, uint8_t command, bool escaped) {
  const bool caller = entry.form_field == kCallerFormField;
  if (command == kCommandAbort) {
    if (AbortConfirmed()) return FieldEnd::kAbort;
    // Answered no: the Caller field goes on to the next field, any other is edited again.
    if (caller) entry.form_field = kCallerFormField + 1;
    return FieldEnd::kGoOn;
  }
  if (escaped) return FieldEnd::kPark;
  const std::optional<FieldKey> key = FieldKeyOf(command);
  if (!key) {  // Enter
    ++entry.form_field;
    return FieldEnd::kGoOn;
  }
  switch (*key) {
    case FieldKey::kSave: return FieldEnd::kSave;
    case FieldKey::kMemo: return EditMemo(entry) ? FieldEnd::kSave : FieldEnd::kGoOn;
    case FieldKey::kPrint: PrintEntry(entry); return FieldEnd::kGoOn;
    default: entry.form_field = MovedField(*key, entry.form_field); return FieldEnd::kGoOn;
  }
}

bool EntryScreen::EditMemo(CallEntry& entry) {
  help_ = &kMemoEditorHelp;
  const bool save = memo_.Edit(entry);
  help_ = &kFormHelp;
  return save;
}

bool EntryScreen::AbortConfirmed() {
  p_.routines.ClearBody();
  Toolkit& tk = p_.toolkit;
  // The question names its keys: no help over it.
  const KeyHelpPage* const help = std::exchange(help_, nullptr);
  const bool yes =
      AskKey(tk.screen, tk.keyboard, "Do you really want to ABORT the record? ", 6, 13, p_.scheme.high_attr, 'N');
  help_ = help;
  if (yes) p_.routines.ShowToggledOff(kAborting);
  return yes;
}

// Paper shows the memo as the operator sees it: what was typed once the memo has been
// in the editor; before that a revision's stored memo as read when it began (not read
// again, so what the entry will store does not change under it), or a new call's
// empty memo.
void EntryScreen::PrintEntry(const CallEntry& entry) {
  const ReportedCall call{entry.values, entry.report_rec_no, entry.closed};
  if (entry.memo_state.edited) {
    p_.report.Print(call, entry.memo_state.edit_buffer);
  } else {
    p_.report.Print(call, entry.memo_state.fresh ? EmptyMemo() : entry.memo);
  }
}

// ESC in any field. CLOSED is left as the Ok? field (if visited in this run) set it.
EntryResult EntryScreen::Park(CallEntry entry) {
  if (!entry.memo_state.edited && entry.memo_state.fresh) entry.memo = EmptyMemo();
  return EntryResult{EntryResult::kParked, 0, std::move(entry)};
}

EntryScreen::StoreChoice EntryScreen::AskRewriteOrNew(CallEntry& entry) {
  Screen& screen = p_.toolkit.screen;
  const ColourScheme& scheme = p_.scheme;
  for (;;) {
    p_.routines.ClearMessageRow();
    screen.WriteAt("\xD5", 22, 17, scheme.normal_attr);
    screen.WriteAt("\xB8", 22, 62, scheme.normal_attr);
    screen.WriteAt("\xB3", 23, 62, scheme.normal_attr);
    screen.WriteAt("\xB3", 23, 17, scheme.normal_attr);
    screen.WriteAt("Press <R> for Re-Write or <N> for New: ", 23, 19, kTitleBoxAttr);
    screen.Cursor().MoveTo(58, 23);
    screen.Cursor().Half();
    const uint8_t answer = KeyChar(WaitKeyWithHelp(p_.toolkit, p_.clock, p_.scheme, Face(entry), kRewriteHelp));
    screen.Cursor().Off();
    if (answer == 'N' || answer == 'n') {
      // Stored as a new call that began when the revision began.
      entry.revision.reset();
      entry.values[kStartDateField] = DayToText("mm/dd/yy", entry.start_day);
      entry.values[kStartTimeField] = TimeToText("hh:mm", entry.start_time);
    } else if (answer == 27) {
      Toolkit& tk = p_.toolkit;
      const KeyHelpPage* const help = std::exchange(help_, nullptr);
      const bool abort =
          AskKey(tk.screen, tk.keyboard, "Do you really want to ABORT the record?", 23, 18, scheme.high_attr, 'N');
      help_ = help;
      if (abort) {
        p_.routines.ShowToggledOff(kAborting);
        return StoreChoice::kAbort;
      }
    }
    screen.WriteAt(" ", 23, 58, scheme.normal_attr);
    if (answer == 'R' || answer == 'r') return StoreChoice::kRewrite;
    if (answer == 'N' || answer == 'n') return StoreChoice::kNew;
  }
}

// This entry's time from its "hh:mm" start to the "hh:mm" stop. Within one day it is
// their difference; across midnight the texts are taken with their days, modulo 24 hours.
int32_t EntryScreen::EntrySeconds(const CallEntry& entry) const {
  const std::string start_text = entry.revision ? TimeToText("hh:mm", entry.start_time) : entry.values[kStartTimeField];
  const int32_t start = TextToTime("hh:mm", start_text);
  const int32_t stop = TextToTime("hh:mm", entry.values[kStopTimeField]);
  const int32_t today = p_.clock.Today();
  if (entry.start_day == today || entry.start_day < 0 || start < 0 || stop < 0) {
    return SecondsOfSpan(SecondsBetween(start, stop));
  }
  int64_t seconds = int64_t{today - entry.start_day} * kSecondsPerDay + stop - start;
  seconds %= kSecondsPerDay;
  if (seconds < 0) seconds += kSecondsPerDay;
  return static_cast<int32_t>(seconds);
}

EntryResult EntryScreen::Save(CallEntry entry) {
  editing_ = &entry;  // the entry moved here: the R or N question waits for a key
  if (entry.revision && AskRewriteOrNew(entry) == StoreChoice::kAbort) {
    return EntryResult{EntryResult::kAborted, 0, std::nullopt};
  }
  p_.routines.ClearBody();
  CallRecord& values = entry.values;
  p_.clock.Read();  // the moment of the save, its date following the clock past midnight
  values[kStopDateField] = DayToText("mm/dd/yy", p_.clock.Today());
  values[kStopTimeField] = TimeToText("hh:mm", p_.clock.Now());
  int32_t elapsed = EntrySeconds(entry);
  if (entry.revision) elapsed = (elapsed + entry.revision->prior_elapsed) % kSecondsPerDay;
  values[kElapseTimeField] = TimeToText("hh:mm", elapsed);
  // A new call whose memo was never opened is stored with an empty memo.
  if (!entry.memo_state.edited && entry.memo_state.fresh) entry.memo = EmptyMemo();

  const bool revising = entry.revision.has_value();
  StoreOutcome outcome = revising ? p_.store.Rewrite(entry) : p_.store.Append(entry);
  if (outcome.kind == StoreOutcome::kStored) {
    // The title's counters as the store left the table: the count it raised, the call stored.
    p_.routines.ShowRecordCounters(p_.store.RecordCount(), outcome.rec_no);
    p_.routines.ShowToggledOff(revising ? "Log Record revised" : "Log Record added");
    return EntryResult{EntryResult::kStored, outcome.rec_no, std::nullopt};
  }
  // Shown now that the store holds no lock. Nothing typed is lost: the entry is parked.
  ShowStepFailure(p_.routines, outcome.failure);
  if (outcome.written) {
    // The record is on file already: storing again rewrites it, against what was written.
    const int32_t prior = revising ? entry.revision->prior_elapsed : 0;
    entry.revision = StoredIdentity{outcome.written->rec_no, outcome.written->bytes, MemoBlockCount(entry.memo), prior};
    values[kMemoField] = outcome.written->memo_reference;
    entry.report_rec_no = outcome.written->rec_no;
  }
  return Park(std::move(entry));
}
