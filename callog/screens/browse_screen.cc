#include "callog/screens/browse_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "callog/key_wait_scope.h"
#include "callog/screens/call_deletion.h"
#include "callog/screens/function_bar.h"
#include "callog/screens/key_help_pages.h"
#include "callog/screens/key_help_wait.h"
#include "callog/screens/memo_viewer.h"
#include "callog/screens/stored_call.h"
#include "screen/step_boxes.h"
#include "toolkit/key_codes.h"

namespace {

constexpr uint8_t kEscChar = 27;
constexpr uint8_t kEnterChar = 13;
constexpr int32_t kPageRecords = 20;

constexpr std::string_view kNoRecords = "ERROR! There are no records to browse!";
const std::string kBrowseTitle =
    "\xF9"
    "BROWSE FUNCTION"
    "\xF9";

// The keypad keys that move, by scan code: where each goes from `at` of `count`
// records, and its direction of travel. Up and Down step; the others land.
enum class Target { kFirst, kPageBack, kLast, kPageOn, kStep };
constexpr struct {
  uint8_t scan;
  Target target;
  int direction;
  bool refreshes;  // in network mode the table is refreshed first: these reach records other stations appended
} kBrowseKeys[] = {
    {71, Target::kFirst, +1, false},     // Home
    {72, Target::kStep, -1, false},      // Up
    {73, Target::kPageBack, -1, false},  // PgUp
    {79, Target::kLast, -1, true},       // End
    {80, Target::kStep, +1, true},       // Down
    {81, Target::kPageOn, +1, true},     // PgDn
};

int64_t TargetOf(Target target, int64_t at, int32_t count) {
  switch (target) {
    case Target::kFirst: return 1;
    case Target::kPageBack: return std::max<int64_t>(1, at - kPageRecords);
    case Target::kLast: return count;
    case Target::kPageOn: return std::min<int64_t>(count, at + kPageRecords);
    case Target::kStep: break;
  }
  return at;
}

}  // namespace

BrowseResult BrowseScreen::Run(bool parked) {
  BrowseResult result;
  result.last_rec_no = shown_;
  if (p_.store.Files().network) {
    if (auto failure = p_.store.Refresh()) {
      ShowStepFailure(p_.routines, *failure);  // browse does not start
      return result;
    }
  }
  const int32_t count = p_.store.RecordCount();
  if (count == 0) {
    p_.routines.ShowReturning(kNoRecords);
    return result;
  }
  position_ = std::clamp(ResumePosition(), int32_t{1}, count);
  from_first_ = false;
  KeyWaitScope waits(p_.toolkit.keyboard, [this] { return p_.clock.WaitKey(ClockFace{}); });
  Screen& screen = p_.toolkit.screen;
  DrawFunctionBar(screen, p_.scheme, ActiveScreen::kBrowse, parked);
  const uint8_t normal = p_.scheme.normal_attr;
  screen.WriteAt("\xD5", 22, 17, normal);
  screen.WriteAt("\xB8", 22, 62, normal);
  screen.WriteAt("\xB3", 23, 62, normal);
  screen.WriteAt("\xB3", 23, 17, normal);
  screen.WriteAt(kBrowseTitle, 22, 30, kTitleBoxAttr);
  screen.WriteAt("Use keypad to select, press <ENTER> to get", 23, 19, kTitleBoxAttr);

  if (!Loop(parked, result)) p_.routines.ShowReturning(kNoRecords);
  result.last_rec_no = shown_;
  return result;
}

bool BrowseScreen::Loop(bool parked, BrowseResult& result) {
  shown_ = 0;
  last_direction_ = +1;  // a browse starts forward
  on_form_.reset();
  p_.form.DrawLabels();
  if (!LandOn(position_, +1)) return false;
  for (;;) {
    const uint16_t key = WaitKeyWithHelp(p_.toolkit, p_.clock, p_.scheme, ClockFace{}, kBrowseHelp);
    if (key == kKeyCtrlP) {
      ViewMemo(p_, *memo_);
      continue;
    }
    const uint8_t ch = KeyChar(key);
    const ReportedCall reported{on_form_->call.values, on_form_->call.rec_no, on_form_->closed};
    p_.report.TakeReportKey(ch, reported);
    if (ch == 'L' || ch == 'l') {
      // The list gives back the form as it was; the call it was left on is shown.
      const std::optional<int32_t> listed = list_.ListTable(position_);
      if (listed && *listed != shown_ && !LandOn(*listed, +1)) return false;
      resume_position_ = position_;
      continue;
    }
    bool leave = ch == kEscChar;
    if (ch == kEnterChar) {
      if (parked) {
        // The resume position stays as it is.
        p_.routines.ShowReturning("ERROR! You can't choose a browse in ESCAPE mode");
        return true;
      }
      result.chosen = *on_form_;
      leave = true;  // from here on the key counts as ESC
    }
    // Deleted: on as after a move onto a deleted record, in the last direction, else
    // back. Refused: the record is read again, so the form shows what it holds now.
    if (key == kKeyDel && DeleteShownCall(p_, on_form_->call) != Deletion::kKept &&
        !LandOn(position_, last_direction_)) {
      return false;
    }
    // Keys with a character (ESC, keypad digits with Num Lock) do not move.
    if (ch == 0 && !MoveByScanCode(KeyScan(key))) return false;
    resume_position_ = position_;
    if (leave) return true;
  }
}

bool BrowseScreen::MoveByScanCode(uint8_t scan) {
  const auto* key = std::find_if(std::begin(kBrowseKeys), std::end(kBrowseKeys),
                                 [scan](const auto& entry) { return entry.scan == scan; });
  if (key == std::end(kBrowseKeys)) return true;  // any other key: nothing
  // The move is worked out with the record count known before the refresh.
  const int32_t count = p_.store.RecordCount();
  const int64_t at = position_;
  bool step = key->target == Target::kStep;
  int direction = key->direction;
  last_direction_ = direction;
  if (step && !(direction < 0 ? at > 1 : at < count)) {
    p_.routines.BumpTone();  // at the first or the last record
    step = false;
    direction = 0;
  }
  if (key->refreshes && p_.store.Files().network) {
    if (auto failure = p_.store.Refresh()) ShowStepFailure(p_.routines, *failure);
  }
  if (step) return StepBy(direction);
  const int64_t target = TargetOf(key->target, at, count);
  if (direction != 0 && target != shown_) return LandOn(static_cast<int32_t>(target), direction);
  return true;
}

// Up and Down: the next record that can be shown that way; when there is none, the
// record shown stays (drawn again, as the tries blanked the form) and the bump sounds.
bool BrowseScreen::StepBy(int direction) {
  const int32_t from = position_;
  if (ShowNearestShowable(from + direction, direction)) return true;
  const bool shown_again = ShowNearestShowable(from, -direction);
  p_.routines.BumpTone();
  return shown_again;
}

// A landing move: the target, else the nearest record in the direction of travel that
// can be shown, else the nearest the other way.
bool BrowseScreen::LandOn(int32_t target, int direction) {
  return ShowNearestShowable(target, direction) || ShowNearestShowable(target - direction, -direction);
}

bool BrowseScreen::ShowNearestShowable(int32_t from, int direction) {
  for (int64_t rec_no = from; rec_no >= 1 && rec_no <= p_.store.RecordCount(); rec_no += direction) {
    if (ShowRecord(static_cast<int32_t>(rec_no))) return true;
  }
  return false;
}

// Loads record `rec_no` and draws it with its memo; false, with the form blank, when it
// is deleted, no record, or cannot be read (its box shown).
bool BrowseScreen::ShowRecord(int32_t rec_no) {
  p_.form.BlankValues();
  LoadedCall loaded = LoadForScreen(p_.store, p_.routines, rec_no);
  if (!loaded.Live()) return false;
  FoundCall call{std::move(loaded), false, true};
  call.closed = IsClosedCall(call.call.values);
  p_.form.ShowValues(call.call.values, call.closed, true);
  *memo_ = LoadMemoForScreen(p_.store, p_.routines, call.call.values);
  p_.form.ShowMemoMarked(*memo_);
  on_form_ = std::move(call);
  position_ = rec_no;
  shown_ = rec_no;
  return true;
}
