// The fixed screen: the frame with the title, the time line, the memo separator, the
// message row and the function-key bar of the current mode with its markers.
#include <string>
#include <string_view>

#include "callog/call_log.h"
#include "callog/screen_texts.h"

namespace {

using namespace std::string_literals;

// In the bars a byte 1 switches between the two attributes of BarAttrs and takes no
// cell; byte 7 shows as a bullet.
const std::string kMenuBar = "[\x01" "ESC\x01] exit \x07 \x01" "F\x01ind <   > \x07 \x01" "T\x01imer <   > \x07 \x01"
                             "B\x01rowse <   >";
const std::string kFindBar = "[\x01" "ESC\x01] exit   \x01" "F\x01ind <   >" + std::string(33, ' ');
const std::string kTimerBar = "[\x01" "ESC\x01] exit" + std::string(16, ' ') + "\x01T\x01imer <   >" + std::string(20, ' ');
const std::string kBrowseBar = "[\x01" "ESC\x01] exit" + std::string(30, ' ') + "\x01" "B\x01rowse <   >" + std::string(6, ' ');

constexpr int kBarRow = 24;
constexpr int kBarColumn = 14;

const std::string kTimeLineTemplate =
    "Start: ../../.. \x07 ..:..  Stop: ../../.. \x07 ..:..   ET: ..:..   Time:";

std::string MemoSeparator() {
  return "\xC6"s + std::string(27, '\xCD') + "< MEMO FIELD >" + std::string(37, '\xCD') + "\xB5";
}

}  // namespace

void CallLog::DrawMainScreen() {
  Screen& screen = Tk.screen;
  screen.DrawFrame(1, 1, 80, 25, State.NormalAttr, State.BoxAttr, kProgramTitle);
  screen.WriteAt(kTimeLineTemplate, 2, 3, State.HighAttr);
  screen.WriteAt(MemoSeparator(), 10, 1, State.NormalAttr);
  Routines.ClearMessageRow();
  screen.WriteMarked(kMenuBar, kBarRow, kBarColumn, State.BarAttrs);
}

void CallLog::DrawBars() {
  Screen& screen = Tk.screen;
  if (State.MenuBarShown) {
    // Its markers are written by the clock on every refresh.
    screen.WriteMarked(kMenuBar, kBarRow, kBarColumn, State.BarAttrs);
    return;
  }
  if (State.FindMode) {
    screen.WriteMarked(kFindBar, kBarRow, kBarColumn, State.BarAttrs);
    screen.WriteAt(ModeMarker(State.FindMode), kBarRow, kFindMarkerColumn, State.HighAttr);
  }
  if (State.TimerMode) {
    screen.WriteMarked(kTimerBar, kBarRow, kBarColumn, State.BarAttrs);
    screen.WriteAt(ModeMarker(State.TimerMode), kBarRow, kTimerMarkerColumn, State.HighAttr);
  }
  if (State.BrowseMode) {
    screen.WriteMarked(kBrowseBar, kBarRow, kBarColumn, State.BarAttrs);
    screen.WriteAt(ModeMarker(State.BrowseMode), kBarRow, kBrowseMarkerColumn, State.HighAttr);
  }
}
