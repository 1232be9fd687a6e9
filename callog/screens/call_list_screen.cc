/*
 * Runs the call list as a loop of its own over a covered screen. Both entry points build a row
 * source and hand it to the same loop, which opens a page on a key, redraws it before each key
 * wait and gives back the record highlighted on leaving. The page pulls its rows from the source,
 * and a long scan calls back here to show its progress and look for ESC. A failed read waits in
 * the source until it is taken, so each step that may read is followed by that check.
 */
#include "callog/screens/call_list_screen.h"

#include <algorithm>
#include <string>

#include "callog/screen_texts.h"
#include "callog/screens/call_list_line.h"
#include "callog/screens/key_help_pages.h"
#include "callog/screens/key_help_wait.h"
#include "screen/step_boxes.h"
#include "toolkit/key_codes.h"

namespace {

constexpr uint8_t kEscChar = 27;
constexpr uint8_t kEnterChar = 13;
// Row 2 shows more of the highlighted call's problem, up to the clock's "Time:" at column 65.
constexpr int kProblemRow = 2;
constexpr std::string_view kProblemLabel = "Problem: ";
// The text starts at column 3 + 9 = 12, after the label, so 52 characters end at column 63.
constexpr size_t kProblemShown = 52;
constexpr int kHeadingRow = 3;
constexpr int kFirstListRow = 4;
constexpr int kMemoBorderRow = 10;  // a row of the list while it shows
constexpr int kTitleRow = 22;
constexpr int kBarRow = 23;
// The list's keys in the manner of the function bars: a byte 1 switches to the high
// attribute and back, byte 7 is a bullet; O's marker goes in the "<   >".
const std::string kListBar =
    "[\x01"
    "ESC\x01] back \x07 [\x01"
    "ENTER\x01] or \x01L\x01 one call \x07 \x01O\x01pen only <   > \x07 keypad moves";
constexpr int kBarColumn = 7;
// Counted in characters shown, without the attribute bytes: 47 stand before the "<", which puts it
// at column 7 + 47 = 54. Rewording the bar before it shifts this.
constexpr int kOpenMarkerColumn = kBarColumn + 47;

constexpr std::string_view kNoCall = "No call to list";
constexpr std::string_view kNoOpenCall = "No open call to list";

constexpr struct {
  uint8_t scan;
  ListMove move;
  bool forward;  // reaches calls other stations stored since the list opened
} kListKeys[] = {
    {71, ListMove::kHome, false}, {72, ListMove::kUp, false},  {73, ListMove::kPageUp, false},
    {79, ListMove::kEnd, true},   {80, ListMove::kDown, true}, {81, ListMove::kPageDown, true},
};

}  // namespace

std::optional<int32_t> CallListScreen::ListTable(int32_t rec_no) {
  const bool network = p_.store.Files().network;
  if (network) {
    if (auto failure = p_.store.Refresh()) ShowStepFailure(p_.routines, *failure);
  }
  TableListSource source(p_.store, [this](int32_t at) { return ScanGoesOn(at); });
  // The record number is itself the key here. The titles are split after "\xF9" because a hex
  // escape would take the C and A of "CALL" as further digits.
  return Run(source, rec_no,
             {"\xF9"
              "CALL LIST"
              "\xF9",
              "\xF9"
              "OPEN CALLS"
              "\xF9"},
             network);
}

std::optional<int32_t> CallListScreen::ListFound(std::vector<int32_t> found, int32_t rec_no) {
  FoundListSource source(p_.store, std::move(found), [this](int32_t at) { return ScanGoesOn(at); });
  // With records 90, 70, 40 found and `rec_no` 75 the key is 1, the place of 70.
  const int64_t key = source.KeyOf(rec_no);
  return Run(source, key,
             {"\xF9"
              "CALLS FOUND"
              "\xF9",
              "\xF9"
              "OPEN CALLS FOUND"
              "\xF9"},
             false);
}

std::optional<int32_t> CallListScreen::Run(CallListSource& source, int64_t key, const Titles& titles, bool refreshes) {
  Screen& screen = p_.toolkit.screen;
  screen.SaveRect(1, 1, 80, 25, covered_);
  // A new source lists all calls, so the choice kept from the last list must reach it before the
  // page reads.
  source.ShowOpenOnly(open_only_);
  DrawFixedRows(titles, open_only_);
  CallListPage page;
  page.OpenAt(source, key);
  ShowFailure(source);
  std::optional<int32_t> chosen;
  for (;;) {
    DrawPage(page, open_only_);
    const uint16_t key_word = WaitKeyWithHelp(p_.toolkit, p_.clock, p_.scheme, ClockFace{}, kCallListHelp);
    const uint8_t ch = KeyChar(key_word);
    if (ch == kEscChar || ch == kEnterChar || ch == 'L' || ch == 'l') {
      if (const ListRow* row = page.Current()) chosen = row->rec_no;
      break;
    }
    if (ch == 'O' || ch == 'o') {
      const ListRow* row = page.Current();
      // The key is copied before OpenAt refills the rows that `row` points into. An empty page has
      // none, so the key the list was opened with serves.
      const int64_t at = row ? row->key : key;
      open_only_ = !open_only_;
      source.ShowOpenOnly(open_only_);
      DrawFixedRows(titles, open_only_);
      page.OpenAt(source, at);
      ShowFailure(source);
      continue;
    }
    if (ch != 0) continue;  // keypad digits with Num Lock and other characters: nothing
    const uint8_t scan = KeyScan(key_word);
    const auto* entry =
        std::find_if(std::begin(kListKeys), std::end(kListKeys), [scan](const auto& e) { return e.scan == scan; });
    if (entry == std::end(kListKeys)) continue;
    if (refreshes && entry->forward) {
      // Before the move, since the table source takes its end from the store's record count.
      if (auto failure = p_.store.Refresh()) ShowStepFailure(p_.routines, *failure);
    }
    if (!page.Move(source, entry->move)) p_.routines.BumpTone();
    ShowFailure(source);
  }
  screen.RestoreRect(1, 1, 80, 25, covered_);
  return chosen;
}

void CallListScreen::DrawFixedRows(const Titles& titles, bool open_only) {
  Screen& screen = p_.toolkit.screen;
  const uint8_t normal = p_.scheme.normal_attr;
  const uint8_t high = p_.scheme.high_attr;
  screen.WriteAt(kProblemLabel, kProblemRow, 3, high);
  screen.WriteAt(CallListHeading(), kHeadingRow, 2, high);
  screen.WriteAt("\xB3", kMemoBorderRow, 1, normal);
  screen.WriteAt("\xB3", kMemoBorderRow, 80, normal);
  p_.routines.ClearMessageRow();
  const std::string_view title = open_only ? titles.open : titles.all;
  // Centred on column 41: the 11 characters of the "CALL LIST" title start at 41 - 5 = 36.
  screen.WriteAt(title, kTitleRow, 41 - static_cast<int>(title.size()) / 2, kTitleBoxAttr);
  const uint8_t attrs[2] = {normal, high};
  screen.WriteMarked(kListBar, kBarRow, kBarColumn, attrs);
  // After the bar, whose blank "<   >" would otherwise cover the marker.
  screen.WriteAt(ModeMarker(open_only), kBarRow, kOpenMarkerColumn, high);
}

void CallListScreen::DrawPage(const CallListPage& page, bool open_only) {
  Screen& screen = p_.toolkit.screen;
  const std::vector<ListRow>& rows = page.Rows();
  const std::string blank(kListLineWidth, ' ');
  for (int i = 0; i < CallListPage::kRows; ++i) {
    const int row = kFirstListRow + i;
    if (i >= static_cast<int>(rows.size())) {
      // Wipes what a fuller page left on this row.
      screen.WriteAt(blank, row, 2, p_.scheme.normal_attr);
      continue;
    }
    const ListRow& call = rows[static_cast<size_t>(i)];
    const uint8_t attr = i == page.Highlight() ? p_.scheme.box_attr : p_.scheme.normal_attr;
    screen.WriteAt(call.line, row, 2, attr);
  }
  const ListRow* current = page.Current();
  std::string problem = current ? current->problem : std::string();
  // Cuts a long problem and pads a short one, so nothing of the previous call's stays.
  problem.resize(kProblemShown, ' ');
  screen.WriteAt(problem, kProblemRow, 3 + static_cast<int>(kProblemLabel.size()), p_.scheme.normal_attr);
  if (!current) {
    screen.WriteAt(open_only ? kNoOpenCall : kNoCall, kFirstListRow, 3, p_.scheme.high_attr);
    return;
  }
  // Also puts the counters back on the highlighted call after a scan has moved them.
  p_.routines.ShowRecordCounters(p_.store.RecordCount(), current->rec_no);
}

void CallListScreen::ShowFailure(CallListSource& source) {
  if (auto failure = source.TakeFailure()) ShowStepFailure(p_.routines, *failure);
}

bool CallListScreen::ScanGoesOn(int32_t rec_no) {
  p_.routines.ShowRecordCounters(p_.store.RecordCount(), rec_no);
  Keyboard& keyboard = p_.toolkit.keyboard;
  keyboard.PresentWhenDue();
  // Any other key typed during the scan is thrown away, as find does.
  while (keyboard.KeyWaiting()) {
    // This ESC is used up here: it ends the scan with the rows gathered so far, not the list.
    if (KeyChar(keyboard.WaitKey()) == kEscChar) return false;
  }
  return true;
}
