#pragma once
// The main menu: the whole screen drawn once, then one key at a time: F finds, T opens
// a new call or resumes the parked one, B browses, ESC ends the program.
#include <cstdint>

#include "callog/call_clock.h"
#include "screen/colour_scheme.h"
#include "screen/screen_routines.h"
#include "toolkit/toolkit.h"

// kNone: a key without a meaning here; kStay: ESC answered no, the menu drawn again.
enum class MenuCommand { kNone, kStay, kFind, kTimer, kBrowse, kQuit };

// The parked call came from a rescue file and T has not resumed it yet; `waiting` more
// rescue files come after it.
struct RescueNotice {
  bool rescued = false;
  int waiting = 0;
};

class MenuScreen {
 public:
  MenuScreen(Toolkit& toolkit, ScreenRoutines& routines, CallClock& clock, const ColourScheme& scheme)
      : tk_(toolkit), routines_(routines), clock_(clock), scheme_(scheme) {}

  // The frame with the title, the time line, the memo separator, the message row and
  // the menu bar, on a cleared screen.
  void DrawWholeScreen();
  // The bar, the body (cleared when `redraw`, with the notice of a parked entry), and
  // the command of the next key. An empty body names the keys that begin, until the
  // menu is left. F1 and ? show the menu's keys. Function and cursor keys and letters without a
  // meaning here give kNone: the body then stays as it is. ESC with a call parked asks
  // first whether to quit and lose it.
  MenuCommand Choose(bool parked, bool redraw, RescueNotice rescue = {});

 private:
  bool QuitConfirmed();

  Toolkit& tk_;
  ScreenRoutines& routines_;
  CallClock& clock_;
  const ColourScheme& scheme_;
  bool body_keys_shown_ = false;
};
