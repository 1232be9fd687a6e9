// The main menu: F finds, T opens or resumes a call, B browses, ESC ends the program
// (also while an entry is parked; the parked call is then not stored).
#include "callog/call_log.h"
#include "toolkit/key_codes.h"
#include "toolkit/strings.h"

namespace {

constexpr uint8_t kEscChar = 27;

}  // namespace

void CallLog::MainLoop() {
  Screen& screen = Tk.screen;
  SyncTickCount();
  screen.CursorOff();
  screen.SetTextAttr(State.NormalAttr);
  screen.SetWindow(1, 1, 80, 25);
  screen.ClearWindow();
  DrawMainScreen();

  bool redraw = true;
  uint16_t key = 0;
  do {
    FollowTheDate();
    State.MenuBarShown = true;
    DrawBars();
    if (redraw) {
      Routines.ClearBody();
      if (State.EscapeMode) {
        screen.WriteAt("You have ESCAPED from a record edit.", 5, 21, State.HighAttr);
        screen.WriteAt("You must press <T> to resume.", 6, 24, State.HighAttr);
        State.FindMode = false;
      }
    }
    key = WaitKeyWithClock();
    redraw = true;
    if (KeyChar(key) != 0) {
      switch (UpCaseChar(KeyChar(key))) {
        case 'F': RunFind(); break;
        case 'T': EditCall(); break;
        case 'B': RunBrowse(); break;
        default: redraw = false; break;
      }
    } else {
      redraw = false;
    }
    if (State.EditRequest) {
      Routines.ClearBody();
      EditCall();
    }
  } while (KeyChar(key) != kEscChar);
}
