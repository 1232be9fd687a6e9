/*
 * Draws the main screen and turns one key at a time into a command. DrawWholeScreen lays out the
 * fixed parts; Choose then refreshes the bar and, if asked, the body, waits for a key and returns
 * what it means. The caller carries the command out and calls Choose again for the next key.
 * Between calls body_keys_shown_ remembers whether the line of starting keys is still on screen.
 */
#include "callog/screens/menu_screen.h"

#include <algorithm>
#include <string>

#include "callog/screen_texts.h"
#include "callog/screens/border_question.h"
#include "callog/screens/function_bar.h"
#include "callog/screens/key_help_pages.h"
#include "callog/screens/key_help_wait.h"
#include "toolkit/key_codes.h"
#include "toolkit/strings.h"

namespace {

using namespace std::string_literals;

constexpr uint8_t kEscChar = 27;

// The menu's keys, in either case.
constexpr struct {
  uint8_t letter;
  MenuCommand command;
} kMenuKeys[] = {{'F', MenuCommand::kFind}, {'T', MenuCommand::kTimer}, {'B', MenuCommand::kBrowse}};

// What the empty body says, centred in the frame on the message row: the keys that begin.
constexpr std::string_view kBodyKeys = "T new call   F find   B browse   F1 help   ESC quit";
constexpr int kBodyKeysRow = 6;
// The 51 characters of text leave 27 of the 78 inside columns free; half of that, 13, puts the
// start at column 15.
constexpr int kBodyKeysColumn = 2 + (78 - static_cast<int>(kBodyKeys.size())) / 2;

const std::string kTimeLineTemplate = "Start: ../../.. \x07 ..:..  Stop: ../../.. \x07 ..:..   ET: ..:..   Time:";

std::string MemoSeparator() {
  // 1 + 27 + 14 + 37 + 1 makes 80 characters, the full width with both border ends.
  return "\xC6"s + std::string(27, '\xCD') + "< MEMO FIELD >" + std::string(37, '\xCD') + "\xB5";
}

MenuCommand CommandOf(uint16_t key) {
  const uint8_t ch = KeyChar(key);
  if (ch == kEscChar) return MenuCommand::kQuit;
  if (ch == 0) return MenuCommand::kNone;  // function and cursor keys
  for (const auto& entry : kMenuKeys) {
    if (UpCaseChar(ch) == entry.letter) return entry.command;
  }
  return MenuCommand::kNone;
}

// Fits the 29 columns that resuming the call clears.
std::string RescuesWaiting(int waiting) {
  // The cap at 999 keeps the longest text at exactly 29 characters: 1 + 3 + 25.
  const std::string count = std::to_string(std::min(waiting, 999));
  return "(" + count + (waiting == 1 ? " more rescued call waits)" : " more rescued calls wait)");
}

}  // namespace

void MenuScreen::DrawWholeScreen() {
  Screen& screen = tk_.screen;
  clock_.SyncTickCount();
  screen.Cursor().Off();
  screen.Window().SetAttr(scheme_.normal_attr);
  // The attribute and the full 80 by 25 window are set before the clearing, which works on the
  // current window.
  screen.Window().Set(1, 1, 80, 25);
  screen.ClearWindow();
  screen.DrawFrame(1, 1, 80, 25, scheme_.normal_attr, scheme_.box_attr, kProgramTitle);
  screen.WriteAt(kTimeLineTemplate, 2, 3, scheme_.high_attr);
  // Written after the frame, because its two end characters replace the frame's sides on row 10.
  screen.WriteAt(MemoSeparator(), 10, 1, scheme_.normal_attr);
  routines_.ClearMessageRow();
  DrawFunctionBar(screen, scheme_, ActiveScreen::kMenu, false);
}

MenuCommand MenuScreen::Choose(bool parked, bool redraw, RescueNotice rescue) {
  Screen& screen = tk_.screen;
  clock_.Read();  // today, following the clock past midnight
  DrawFunctionBar(screen, scheme_, ActiveScreen::kMenu, parked);
  if (redraw) {
    routines_.ClearBody();
    if (parked && rescue.rescued) {
      screen.WriteAt(" A rescued call is parked: press <T> ", 5, 21, scheme_.high_attr);
      if (rescue.waiting > 0) screen.WriteAt(RescuesWaiting(rescue.waiting), 6, 24, scheme_.high_attr);
    } else if (parked) {
      screen.WriteAt("You have ESCAPED from a record edit.", 5, 21, scheme_.high_attr);
      screen.WriteAt("You must press <T> to resume.", 6, 24, scheme_.high_attr);
    } else {
      screen.WriteAt(kBodyKeys, kBodyKeysRow, kBodyKeysColumn, scheme_.normal_attr);
      body_keys_shown_ = true;
    }
  }
  const MenuCommand command = CommandOf(WaitKeyWithHelp(tk_, clock_, scheme_, ClockFace::Menu(parked), kMenuHelp));
  // The keys belong to the menu: the screen it leaves for starts without them.
  const bool leaves =
      command == MenuCommand::kFind || command == MenuCommand::kTimer || command == MenuCommand::kBrowse;
  // The flag outlives a call: after a key without a meaning the next Choose may come without a
  // redraw, and F must still wipe the line drawn earlier.
  if (leaves && body_keys_shown_) {
    screen.WriteAt(std::string(kBodyKeys.size(), ' '), kBodyKeysRow, kBodyKeysColumn, scheme_.normal_attr);
    body_keys_shown_ = false;
  }
  // QuitConfirmed stands last in the test because it puts a question on screen, which must appear
  // for ESC with a call parked and in no other case.
  if (command == MenuCommand::kQuit && parked && !QuitConfirmed()) return MenuCommand::kStay;
  return command;
}

// ESC with a call parked would lose it: only Y ends the program.
bool MenuScreen::QuitConfirmed() { return AskOverMemoBorder(tk_, scheme_, " A call is parked! Quit and lose it?"); }
