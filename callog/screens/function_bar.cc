/*
 * Draws row 24 from fixed texts, one bar for the menu and one for each screen, each keeping its
 * function's word in the column it has on the menu. A call may draw two bars over each other, and
 * the later one wins.
 */
#include "callog/screens/function_bar.h"

#include <string>

#include "callog/screen_texts.h"

namespace {

// In the bars a byte 1 switches between the two attributes (NormalAttr, HighAttr) and
// takes no cell; byte 7 shows as a bullet.
const std::string kMenuBar =
    "[\x01"
    "ESC\x01] exit \x07 \x01"
    "F\x01ind <   > \x07 \x01"
    "T\x01imer <   > \x07 \x01"
    "B\x01rowse <   >";
// The literals are split after \x01 because a hex escape would swallow a following E, F or B. The
// 33 blanks overwrite the menu's other functions: 23 cells of text and 33 blanks make 56, against
// the menu's 52.
const std::string kFindBar =
    "[\x01"
    "ESC\x01] exit   \x01"
    "F\x01ind <   >" +
    std::string(33, ' ');
const std::string kTimerBar =
    "[\x01"
    "ESC\x01] exit" +
    std::string(16, ' ') + "\x01T\x01imer <   >" + std::string(20, ' ');
const std::string kBrowseBar =
    "[\x01"
    "ESC\x01] exit" +
    std::string(30, ' ') +
    "\x01"
    "B\x01rowse <   >" +
    std::string(6, ' ');

constexpr int kBarRow = 24;
constexpr int kBarColumn = 14;

// The marker goes on last, as the bar has blanks between its angle brackets.
void DrawBarOn(Screen& screen, const ColourScheme& scheme, const std::string& bar, int marker_column) {
  const uint8_t attrs[2] = {scheme.normal_attr, scheme.high_attr};
  screen.WriteMarked(bar, kBarRow, kBarColumn, attrs);
  screen.WriteAt(ModeMarker(true), kBarRow, marker_column, scheme.high_attr);
}

}  // namespace

void DrawFunctionBar(Screen& screen, const ColourScheme& scheme, ActiveScreen active, bool parked) {
  if (active == ActiveScreen::kMenu) {
    const uint8_t attrs[2] = {scheme.normal_attr, scheme.high_attr};
    screen.WriteMarked(kMenuBar, kBarRow, kBarColumn, attrs);
    return;
  }
  if (active == ActiveScreen::kFind) DrawBarOn(screen, scheme, kFindBar, kFindMarkerColumn);
  if (active == ActiveScreen::kEntry || parked) DrawBarOn(screen, scheme, kTimerBar, kTimerMarkerColumn);
  if (active == ActiveScreen::kBrowse) DrawBarOn(screen, scheme, kBrowseBar, kBrowseMarkerColumn);
}
