// Find: the operator picks one of five fields and types a piece of text; the table is
// walked from the newest record down and every record whose field holds the text is
// shown, to be printed, written to a text file, passed over or taken into entry.
#include <algorithm>
#include <optional>
#include <string>

#include "callog/call_log.h"
#include "engine/status.h"
#include "toolkit/key_codes.h"
#include "toolkit/strings.h"

namespace {

constexpr uint8_t kEscChar = 27;
constexpr uint8_t kEnterChar = 13;
constexpr uint8_t kTitleAttr = 0x76;
constexpr int kSearchTextLength = 25;
constexpr size_t kMatchedLength = 61;  // characters of a value that take part in the match

struct FindChoice {
  uint8_t letter;
  std::string_view prompt;  // at row 23, column 17
  CallFieldIndex field;
};

constexpr FindChoice kFindChoices[] = {
    {'C', "Enter a NAME:", kCallerField},         {'O', "Enter a COMPANY:", kCompanyField},
    {'E', "Enter an EQUIPMENT:", kHardwareField}, {'S', "Enter a SOFTWARE:", kSoftwareField},
    {'P', "Enter a PROBLEM:", kProblemField},
};
static_assert(std::size(kFindChoices) == std::tuple_size_v<decltype(FindState::SearchTexts)>);

// The place of a choice letter, in either case, in kFindChoices.
std::optional<size_t> ChoiceIndex(uint8_t letter) {
  // Only the ten plain letters: UpCaseChar makes a plain capital of some accented ones.
  const uint8_t capital = letter < 128 ? UpCaseChar(letter) : 0;
  for (size_t i = 0; i < std::size(kFindChoices); ++i) {
    if (kFindChoices[i].letter == capital) return i;
  }
  return std::nullopt;
}

const std::string kFindTitle = "\xF9" "FIND FUNCTION" "\xF9";
constexpr std::string_view kChoicePrompt = "Choose (C)aller, C(O)mpany, (E)quipment, (S)oftware, or (P)roblem:";
constexpr struct {
  std::string_view text;
  int column;
} kChoiceLetters[] = {{"(C)", 10}, {"(O)", 21}, {"(E)", 31}, {"(S)", 44}, {"(P)", 59}};
constexpr std::string_view kHitPrompt = "press <ANY KEY> for more, or <ENTER> for edit";
constexpr std::string_view kFinished = "Finished, press a key to continue...";

bool IsReportKey(uint8_t ch) { return ch == 'o' || ch == 'O' || ch == 'f' || ch == 'F'; }

}  // namespace

void CallLog::RunFind() {
  Screen& screen = Tk.screen;
  State.FindMode = true;
  State.MenuBarShown = false;
  DrawBars();
  uint8_t ch = 0;
  bool chosen = false;
  do {
    State.BoxAttr = kTitleAttr;
    screen.WriteAt(kFindTitle, 22, 31, State.BoxAttr);
    State.BoxAttr = State.Scheme.BoxAttr;
    screen.WriteAt(kChoicePrompt, 23, 3, State.NormalAttr);
    for (const auto& letter : kChoiceLetters) screen.WriteAt(letter.text, 23, letter.column, State.HighAttr);
    screen.MoveCursor(70, 23);
    screen.CursorHalf();
    ch = KeyChar(WaitKeyWithClock());
    screen.CursorOff();
    chosen = ChoiceIndex(ch).has_value();
    if (chosen) FindByField(ch);
    State.BoxAttr = State.Scheme.BoxAttr;
    screen.WriteAt(" ", 23, 78, State.NormalAttr);
  } while (ch != kEscChar && !chosen);
  if (ch == kEscChar) State.FindMode = false;
  Routines.ClearMessageRow();
}

void CallLog::FindByField(uint8_t letter) {
  const std::optional<size_t> choice = ChoiceIndex(letter);
  if (!choice) return;
  Tk.screen.WriteAt(State.BlankLine, 23, 2, State.NormalAttr);
  State.BoxAttr = kTitleAttr;
  std::string& text = Find.SearchTexts[*choice];
  text.clear();
  Tk.line_editor.EditLine(kFindChoices[*choice].prompt, 23, 17, kSearchTextLength, State.BoxAttr, State.NormalAttr,
                          State.NormalAttr, State.EditEscaped, text);
  if (text.empty()) {  // whatever key left the editor
    State.FindMode = false;
    return;
  }
  State.BoxAttr = State.Scheme.BoxAttr;
  Routines.ClearMessageRow();
  if (State.EditEscaped) {
    State.FindMode = false;
    return;
  }
  Find.ScanRunning = true;
  Find.Field = kFindChoices[*choice].letter;
  ScanForHits(text);
  if (Find.ScanRunning) {  // every record examined, or ESC
    State.FindMode = false;
    return;
  }
  // ENTER took a hit. FindMode stays set: entry knows from it that the call is stored.
  if (State.EscapeMode) {
    Routines.ShowReturning("ERROR! You can't choose a find in ESCAPE mode");
  } else {
    State.EditRequest = true;
    State.EditExisting = true;
  }
}

void CallLog::ScanForHits(std::string& text) {
  Find.StopKey = 0;
  if (State.NetworkMode) Store.RefreshTable();
  // The count is taken once: records other stations append during the scan are not visited.
  State.CurrentRecNo = Store.CallTable ? Store.CallTable->RecordCount : 0;
  while (State.CurrentRecNo > 0) {
    MatchRecord(text);
    if (Find.StopKey == kEscChar || !Find.ScanRunning) return;
    --State.CurrentRecNo;
  }
  Tk.screen.WriteAt(kFinished, 23, 3, State.HighAttr);
  WaitKeyWithClock();
  Tk.screen.WriteAt(std::string(37, ' '), 23, 3, State.HighAttr);
}

void CallLog::MatchRecord(std::string& text) {
  // Polled before each record, so ESC stops a long scan between two records; any other
  // key is thrown away and the record is examined as usual.
  if (Tk.keyboard.KeyReady() && KeyChar(Tk.keyboard.WaitKey()) == kEscChar) {
    Find.StopKey = kEscChar;
    return;
  }
  Store.LoadCall();
  if (LastDbStatus != kOk || Store.RecordState != 0) return;  // unreadable, deleted or no record
  Store.FormRecord = Store.StoreRecord;
  ClosedFlag = Store.FormRecord[kClosedField] == "T";

  // Upper-cased in place, without a new string per record: the scan's inner loop.
  for (char& c : text) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
  const std::optional<size_t> choice = ChoiceIndex(Find.Field);
  if (!choice) return;
  // Trailing blanks of the value count: a text ending in blanks can match them.
  const std::string& value = Store.FormRecord[kFindChoices[*choice].field];
  match_value_.resize(std::min(value.size(), kMatchedLength));
  std::transform(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(match_value_.size()),
                 match_value_.begin(), [](char c) { return static_cast<char>(UpCaseChar(static_cast<uint8_t>(c))); });
  if (FindInBuffer(match_value_, text) < 0) return;

  ShowFoundRecord();
  Screen& screen = Tk.screen;
  uint8_t ch = 0;
  do {
    screen.WriteAt(kHitPrompt, 23, 3, State.HighAttr);
    screen.MoveCursor(49, 23);
    screen.CursorHalf();
    ch = KeyChar(WaitKeyWithClock());
    screen.CursorOff();
    screen.WriteAt(std::string(45, ' '), 23, 3, State.HighAttr);
    if (ch == 'o' || ch == 'O') PrintRecord();
    if (ch == 'f' || ch == 'F') OfferExport();
  } while (IsReportKey(ch));
  if (ch == kEscChar) {
    Find.StopKey = kEscChar;
  } else if (ch == kEnterChar) {
    Find.ScanRunning = false;
    FormField = 1;
  }
  // Any other key: the scan goes on with the next older record; the hit stays on the form.
}
