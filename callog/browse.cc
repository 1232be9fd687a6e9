// Browse: the stored calls one at a time on the record form, stepped through with the
// keypad. A record that is deleted or cannot be read is never shown: a move that lands
// on one goes on in its direction of travel (Home and PgDn forward, End and PgUp
// backward, the start of a browse forward) to the nearest record that can be shown, and
// the other way when none lies that way; Up and Down that find only such records stay
// on the record shown and sound the bump. Every key does a bounded amount of work.
#include <algorithm>
#include <string>
#include <string_view>

#include "callog/call_log.h"
#include "engine/status.h"
#include "toolkit/key_codes.h"

namespace {

constexpr uint8_t kEscChar = 27;
constexpr uint8_t kEnterChar = 13;
constexpr uint8_t kTitleAttr = 0x76;
constexpr int32_t kPageRecords = 20;

// Scan codes of the keypad keys that move.
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPgUp = 73;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPgDn = 81;

constexpr std::string_view kNoRecords = "ERROR! There are no records to browse!";

constexpr std::string_view kBlanks = "                                                                                ";
static_assert(kBlanks.size() == 80);

// The value areas of the form, blanked before another record is drawn.
constexpr struct {
  int row;
  int column;
  std::string_view text;
} kBlankedValues[] = {
    {2, 10, "  /  /  "},          {2, 21, "  :  "},           {2, 34, "  /  /  "},        {2, 45, "  :  "},
    {2, 57, "  :  "},             {3, 11, kBlanks.substr(0, 24)}, {3, 46, kBlanks.substr(0, 20)},
    {3, 72, kBlanks.substr(0, 7)}, {4, 11, kBlanks.substr(0, 68)}, {5, 9, kBlanks.substr(0, 18)},
    {5, 36, kBlanks.substr(0, 9)}, {5, 56, kBlanks.substr(0, 6)},  {5, 69, kBlanks.substr(0, 10)},
    {6, 14, kBlanks.substr(0, 33)}, {6, 60, kBlanks.substr(0, 19)}, {7, 14, kBlanks.substr(0, 65)},
    {8, 13, kBlanks.substr(0, 66)}, {9, 12, kBlanks.substr(0, 59)}, {9, 76, kBlanks.substr(0, 3)},
};

const std::string kBrowseTitle = "\xF9" "BROWSE FUNCTION" "\xF9";

// The keys after which, in network mode, the table is refreshed before the record they
// lead to is loaded: they are the ones that reach records other stations appended.
bool RefreshesAfter(uint8_t scan) { return scan == kScanEnd || scan == kScanDown || scan == kScanPgDn; }

}  // namespace

void CallLog::RunBrowse() {
  if (State.NetworkMode) Store.RefreshTable();
  if (LastDbStatus != kOk) return;  // the last table operation failed: nothing is shown
  const int32_t count = BrowseRecordCount();
  if (count == 0) {
    Routines.ShowReturning(kNoRecords);
    return;
  }
  if (Browse.FromFirst) {
    Browse.Position = 1;
    Browse.FromFirst = false;
  } else {
    Browse.Position = Browse.ResumePosition;
  }
  Browse.Position = std::clamp(Browse.Position, int32_t{1}, count);
  State.BrowseMode = true;
  State.MenuBarShown = false;
  DrawBars();

  Screen& screen = Tk.screen;
  screen.WriteAt("\xD5", 22, 17, State.NormalAttr);
  screen.WriteAt("\xB8", 22, 62, State.NormalAttr);
  screen.WriteAt("\xB3", 23, 62, State.NormalAttr);
  screen.WriteAt("\xB3", 23, 17, State.NormalAttr);
  State.BoxAttr = kTitleAttr;
  screen.WriteAt(kBrowseTitle, 22, 30, State.BoxAttr);
  screen.WriteAt("Use keypad to select, press <ENTER> to get", 23, 19, State.BoxAttr);
  State.BoxAttr = State.Scheme.BoxAttr;

  BrowseLoop();
  // ENTER took the record into entry: BrowseMode tells entry that it is a stored call.
  if (!State.EditRequest) State.BrowseMode = false;
}

void CallLog::BrowseLoop() {
  Browse.Shown = 0;
  Browse.LastKey = 0;
  DrawCallLabels();
  if (!LandOn(Browse.Position, +1)) {
    Routines.ShowReturning(kNoRecords);
    return;
  }
  for (;;) {
    const uint16_t key = WaitKeyWithClock();
    Browse.LastKey = key;
    const uint8_t ch = KeyChar(key);
    if (ch == 'o' || ch == 'O') PrintRecord();
    if (ch == 'f' || ch == 'F') OfferExport();
    bool leave = ch == kEscChar;
    if (ch == kEnterChar) {
      if (State.EscapeMode) {
        // The resume position and the timer values stay as they are.
        Routines.ShowReturning("ERROR! You can't choose a browse in ESCAPE mode");
        return;
      }
      State.EditRequest = true;
      State.EditExisting = true;
      leave = true;  // from here on the key counts as ESC
    }
    // Keys with a character (ESC, keypad digits with Num Lock) do not move.
    if (ch == 0 && !MoveByScanCode(KeyScan(key))) {
      Routines.ShowReturning(kNoRecords);
      return;
    }
    Browse.ResumePosition = Browse.Position;
    if (leave) break;
  }
  State.StartDay = -1;  // no call timed
  State.StartTime = -1;
}

int32_t CallLog::BrowseRecordCount() const { return Store.CallTable ? Store.CallTable->RecordCount : 0; }

// False when no record of the table can be shown any more.
bool CallLog::MoveByScanCode(uint8_t scan) {
  // The move is worked out with the record count known before the refresh.
  const int32_t count = BrowseRecordCount();
  const int64_t at = Browse.Position;
  int64_t target = at;
  int direction = 0;
  bool step = false;
  switch (scan) {
    case kScanHome: target = 1; direction = +1; break;
    case kScanPgUp: target = std::max<int64_t>(1, at - kPageRecords); direction = -1; break;
    case kScanEnd: target = count; direction = -1; break;
    case kScanPgDn: target = std::min<int64_t>(count, at + kPageRecords); direction = +1; break;
    case kScanUp:
    case kScanDown:
      direction = scan == kScanUp ? -1 : +1;
      step = direction < 0 ? at > 1 : at < count;
      if (!step) {
        Routines.BumpTone();  // at the first or the last record
        direction = 0;
      }
      break;
    default: break;  // any other key: nothing
  }
  if (State.NetworkMode && RefreshesAfter(KeyScan(Browse.LastKey))) Store.RefreshTable();
  if (step) return StepBy(direction);
  if (direction != 0 && target != Browse.Shown) return LandOn(static_cast<int32_t>(target), direction);
  return true;
}

// Up and Down: the next record that can be shown that way; when there is none, the
// record shown stays (drawn again, as the tries blanked the form) and the bump sounds.
bool CallLog::StepBy(int direction) {
  const int32_t from = Browse.Position;
  if (ShowNearestShowable(from + direction, direction)) return true;
  const bool shown_again = ShowNearestShowable(from, -direction);
  Routines.BumpTone();
  return shown_again;
}

// A landing move: the target, else the nearest record in the direction of travel that
// can be shown, else the nearest the other way.
bool CallLog::LandOn(int32_t target, int direction) {
  return ShowNearestShowable(target, direction) || ShowNearestShowable(target - direction, -direction);
}

bool CallLog::ShowNearestShowable(int32_t from, int direction) {
  for (int64_t rec_no = from; rec_no >= 1 && rec_no <= BrowseRecordCount(); rec_no += direction) {
    if (ShowBrowseRecord(static_cast<int32_t>(rec_no))) return true;
  }
  return false;
}

// Loads record `rec_no` and draws it with its memo; false, with the form blank, when it
// is deleted, no record, or cannot be read (LoadCall has then shown its box).
bool CallLog::ShowBrowseRecord(int32_t rec_no) {
  BlankFormValues();
  State.CurrentRecNo = rec_no;
  Store.LoadCall();
  if (LastDbStatus != kOk || Store.RecordState != 0) return false;
  Store.FormRecord = Store.StoreRecord;
  ClosedFlag = Store.FormRecord[kClosedField] == "T";
  State.StartTime = 0;
  ShowCallValues();
  ShowMemo();
  Browse.Position = rec_no;
  Browse.Shown = rec_no;
  return true;
}

void CallLog::BlankFormValues() {
  for (const auto& area : kBlankedValues) Tk.screen.WriteAt(area.text, area.row, area.column, State.NormalAttr);
}
