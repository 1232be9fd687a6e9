#include "callog/screens/find_screen.h"

#include <algorithm>

#include "callog/key_wait_scope.h"
#include "callog/screens/call_deletion.h"
#include "callog/screens/function_bar.h"
#include "callog/screens/stored_call.h"
#include "toolkit/key_codes.h"
#include "toolkit/strings.h"

namespace {

constexpr uint8_t kEscChar = 27;
constexpr uint8_t kEnterChar = 13;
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

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
  return upper;
}

}  // namespace

FindResult FindScreen::Run(bool parked) {
  Screen& screen = p_.toolkit.screen;
  KeyWaitScope waits(p_.toolkit.keyboard, [this] { return p_.clock.WaitKey(ClockFace{}); });
  DrawFunctionBar(screen, p_.scheme, ActiveScreen::kFind, parked);
  FindResult result;
  for (;;) {
    screen.WriteAt(kFindTitle, 22, 31, kTitleBoxAttr);
    screen.WriteAt(kChoicePrompt, 23, 3, p_.scheme.NormalAttr);
    for (const auto& letter : kChoiceLetters) screen.WriteAt(letter.text, 23, letter.column, p_.scheme.HighAttr);
    screen.MoveCursor(70, 23);
    screen.CursorHalf();
    const uint8_t ch = KeyChar(p_.clock.WaitKey(ClockFace{}));
    screen.CursorOff();
    const std::optional<size_t> choice = ChoiceIndex(ch);
    if (choice) result = FindByField(*choice, parked);
    screen.WriteAt(" ", 23, 78, p_.scheme.NormalAttr);
    if (ch == kEscChar || choice) break;
  }
  p_.routines.ClearMessageRow();
  return result;
}

FindResult FindScreen::FindByField(size_t choice, bool parked) {
  Screen& screen = p_.toolkit.screen;
  FindResult result;
  screen.WriteAt(ScreenRoutines::kBlankLine, 23, 2, p_.scheme.NormalAttr);
  std::string text;
  bool escaped = false;
  p_.toolkit.line_editor.EditLine(kFindChoices[choice].prompt, 23, 17, kSearchTextLength, kTitleBoxAttr,
                                  p_.scheme.NormalAttr, p_.scheme.NormalAttr, escaped, text);
  if (text.empty()) return result;  // whatever key left the editor
  p_.routines.ClearMessageRow();
  if (escaped) return result;

  Scan scan;
  scan.text = UpperCased(text);
  scan.field = kFindChoices[choice].field;
  const bool stopped_at_hit = ScanForHits(scan);
  result.last_rec_no = scan.rec_no;
  if (!stopped_at_hit || !scan.hit) return result;  // every record examined, or ESC
  if (parked) {
    p_.routines.ShowReturning("ERROR! You can't choose a find in ESCAPE mode");
  } else {
    result.chosen = std::move(scan.hit);
  }
  return result;
}

bool FindScreen::ScanForHits(Scan& scan) {
  if (p_.store.Files().network) {
    if (auto failure = p_.store.Refresh()) p_.routines.ErrorBox(failure->status, failure->text);
  }
  // The count is taken once: records other stations append during the scan are not visited.
  for (scan.rec_no = p_.store.RecordCount(); scan.rec_no > 0; --scan.rec_no) {
    const HitEnd end = MatchRecord(scan);
    if (end != HitEnd::kNext) return true;
  }
  Screen& screen = p_.toolkit.screen;
  screen.WriteAt(kFinished, 23, 3, p_.scheme.HighAttr);
  p_.clock.WaitKey(ClockFace{});
  screen.WriteAt(std::string(37, ' '), 23, 3, p_.scheme.HighAttr);
  return false;
}

FindScreen::HitEnd FindScreen::MatchRecord(Scan& scan) {
  // Polled before each record, so ESC stops a long scan between two records; any other
  // key is thrown away and the record is examined as usual.
  Keyboard& keyboard = p_.toolkit.keyboard;
  if (keyboard.KeyReady() && KeyChar(keyboard.WaitKey()) == kEscChar) return HitEnd::kStop;
  LoadedCall& loaded = scan.loaded;
  LoadForScreen(p_.store, p_.routines, scan.rec_no, loaded);
  if (!loaded.Live()) return HitEnd::kNext;  // unreadable, deleted or no record

  // Trailing blanks of the value count: a text ending in blanks can match them.
  const std::string& value = loaded.values[scan.field];
  match_value_.resize(std::min(value.size(), kMatchedLength));
  std::transform(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(match_value_.size()),
                 match_value_.begin(), [](char c) { return static_cast<char>(UpCaseChar(static_cast<uint8_t>(c))); });
  if (FindInBuffer(match_value_, scan.text) < 0) return HitEnd::kNext;

  FoundCall hit{loaded, false, false};
  hit.closed = IsClosedCall(hit.call.values);
  hit.call.values[kOriginField] = TrimRight(hit.call.values[kOriginField]);
  const HitEnd end = AnswerHit(hit);
  if (end == HitEnd::kChosen) scan.hit = std::move(hit);
  return end;
}

// The hit in full, then its keys: o prints it, f offers its text file, ESC stops the
// scan, ENTER takes it; any other key goes on with the next older record.
FindScreen::HitEnd FindScreen::AnswerHit(const FoundCall& hit) {
  const CallRecord& values = hit.call.values;
  p_.form.DrawLabels();
  p_.form.ShowValues(values, hit.closed, true);
  p_.form.ShowMemo(LoadMemoForScreen(p_.store, p_.routines, values));

  Screen& screen = p_.toolkit.screen;
  const ReportedCall reported{values, hit.call.rec_no, hit.closed};
  for (;;) {
    screen.WriteAt(kHitPrompt, 23, 3, p_.scheme.HighAttr);
    screen.MoveCursor(49, 23);
    screen.CursorHalf();
    const uint16_t key = p_.clock.WaitKey(ClockFace{});
    const uint8_t ch = KeyChar(key);
    screen.CursorOff();
    screen.WriteAt(std::string(45, ' '), 23, 3, p_.scheme.HighAttr);
    if (p_.report.TakeReportKey(ch, reported)) continue;
    if (key == kKeyDel) {
      // Deleted: the scan goes on with the next older record; else the hit stays.
      if (DeleteShownCall(p_, hit.call) == Deletion::kDeleted) return HitEnd::kNext;
      continue;
    }
    if (ch == kEscChar) return HitEnd::kStop;
    return ch == kEnterChar ? HitEnd::kChosen : HitEnd::kNext;
  }
}
