// The fixed screen of the main menu, row by row, with its attributes in both colour
// schemes, and the bars of the modes.
#include <gtest/gtest.h>

#include "callog/screens/function_bar.h"
#include "callog_fixture.h"
#include "find_browse_fixture.h"

namespace callog_test {
namespace {

// A std::string, not a literal, so that the rows below can begin with kBorder + "text"; two bare
// literals cannot be joined with +. Byte B3 is the upright line of code page 437, and expected
// rows are compared as such raw bytes.
const std::string kBorder(1, '\xB3');
std::string Repeat(char c, int n) { return std::string(n, c); }

// Runs the main loop until ESC after the clock has been drawn once; the screen stays
// in screen memory as the loop left it.
void ShowMainMenu(Station& station) {
  station.Open();
  station.program.Startup().ChooseColourScheme();
  // The wait and the ESC are queued before MainLoop runs, because MainLoop is what takes them.
  // Without the wait the ESC could end the loop before the clock is drawn.
  station.Wait(std::chrono::milliseconds(300));
  station.Key(kKeyEsc);
  station.program.MainLoop();
  station.Close();
}

TEST(MainScreen, RowsOfTheMainMenu) {
  DataDir dir;
  // Started at 50 hundredths, the 300 ms wait of ShowMainMenu ends at 13:05:09.80, before the
  // second turns, so row 2 can be compared with a fixed 01:05:09.
  Station station(dir.path(), Day(1994, 3, 7), platform::DosTime{13, 5, 9, 50});
  ShowMainMenu(station);
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();

  EXPECT_EQ(screen.RowText(1), "\xD5" + Repeat('\xCD', 27) + " CALL DORVEN ver 3.16np " + Repeat('\xCD', 27) + "\xB8");
  // The time line with its bullets (byte 7); no call is timed; 13:05:09 on the 12-hour clock.
  EXPECT_EQ(screen.RowText(2), kBorder + " Start: 01/01/80 \x07 00:00  Stop: 01/01/80 \x07 00:00   ET: 00:00   Time: " +
                                   "01:05:09 " + kBorder);
  EXPECT_EQ(screen.RowText(10), "\xC6" + Repeat('\xCD', 27) + "< MEMO FIELD >" + Repeat('\xCD', 37) + "\xB5");
  // Row 6 is not in this list because it carries the key line, which
  // EmptyBodyNamesTheKeysThatBegin checks.
  for (int row : {3, 9, 11, 21, 23}) EXPECT_EQ(screen.RowText(row), kBorder + Repeat(' ', 78) + kBorder) << row;
  EXPECT_EQ(screen.RowText(22), "\xC6" + Repeat('\xCD', 78) + "\xB5");
  // The blank after each \x07 also ends the escape: written as \x07F, the F of Find would be read
  // as another hex digit.
  EXPECT_EQ(screen.RowText(24), kBorder + Repeat(' ', 12) +
                                    "[ESC] exit \x07 Find <OFF> \x07 Timer <OFF> \x07 Browse <OFF>" + Repeat(' ', 14) +
                                    kBorder);
  EXPECT_EQ(screen.RowText(25), "\xD4" + Repeat('\xCD', 78) + "\xBE");
}

// Text-mode attribute bytes: the high digit is the background and the low digit the letter colour,
// so 0x74 is red on light grey and 0x70 black on light grey.
struct SchemeCase {
  bool colours;
  uint8_t normal, high, box;
};

class ColourSchemes : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(ColourSchemes, AttributesOfTheScreenParts) {
  const SchemeCase& c = GetParam();
  DataDir dir;
  Station station(dir.path(), Day(1994, 3, 7), platform::DosTime{9, 0, 0, 50}, {}, {}, c.colours);
  ShowMainMenu(station);
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  EXPECT_EQ(screen.At(1, 1).attr, c.normal);  // frame
  // The title is 24 characters after the corner and 27 line bytes, so it fills columns 29 to 52.
  // Both ends are checked, and column 53 shows that its attribute stops there.
  EXPECT_EQ(screen.At(1, 29).attr, c.box);    // title
  EXPECT_EQ(screen.At(1, 52).attr, c.box);
  EXPECT_EQ(screen.At(1, 53).attr, c.normal);
  EXPECT_EQ(screen.At(2, 3).attr, c.high);     // time-line template
  EXPECT_EQ(screen.At(2, 10).attr, c.normal);  // its values
  EXPECT_EQ(screen.At(2, 71).attr, c.normal);  // the clock
  EXPECT_EQ(screen.At(10, 29).attr, c.normal);
  EXPECT_EQ(screen.At(24, 14).attr, c.normal);  // "["
  EXPECT_EQ(screen.At(24, 15).attr, c.high);    // "ESC"
  EXPECT_EQ(screen.At(24, 18).attr, c.normal);  // "]"
  EXPECT_EQ(screen.At(24, 27).attr, c.high);    // "F"
  EXPECT_EQ(screen.At(24, 28).attr, c.normal);  // "ind"
  EXPECT_EQ(screen.At(24, 32).attr, c.normal);  // the markers, written by the clock
  EXPECT_EQ(screen.At(24, 46).attr, c.normal);
}

INSTANTIATE_TEST_SUITE_P(VideoModes, ColourSchemes,
                         ::testing::Values(SchemeCase{true, 0x71, 0x74, 0x6F}, SchemeCase{false, 0x07, 0x0F, 0x70}));

TEST(ModeBars, TheLastModeBarWrittenStays) {
  // No call files are opened: the bars are drawn straight to the screen. The screen is not cleared
  // between draws, so the blanks in each expected text also prove that the bar before it was
  // wiped.
  Station station("", Day(1994, 3, 7), At(9, 0));
  station.program.Startup().ChooseColourScheme();
  Screen& screen_out = station.toolkit.screen;
  const ColourScheme& scheme = station.program.Scheme();
  const platform::ScreenMemory& screen = screen_out.Memory();

  DrawFunctionBar(screen_out, scheme, ActiveScreen::kFind, false);
  // substr counts from 0 and columns from 1, so 13 is column 14, the "[". "<ON >" is padded to the
  // width of "<OFF>", which keeps the marker at column 32.
  EXPECT_EQ(screen.RowText(24).substr(13, 56), "[ESC] exit   Find <ON >" + Repeat(' ', 33));
  EXPECT_EQ(screen.At(24, 32).attr, 0x74);

  // Find while an entry is parked: the timer bar covers the find bar.
  DrawFunctionBar(screen_out, scheme, ActiveScreen::kFind, true);
  // 14 + 10 + 16 = 40, the column where Timer also stands on the main menu's bar.
  EXPECT_EQ(screen.RowText(24).substr(13, 57), "[ESC] exit" + Repeat(' ', 16) + "Timer <ON >" + Repeat(' ', 20));

  // Browse, also while an entry is parked: the browse bar covers the timer bar.
  for (bool parked : {false, true}) {
    DrawFunctionBar(screen_out, scheme, ActiveScreen::kBrowse, parked);
    EXPECT_EQ(screen.RowText(24).substr(13, 58), "[ESC] exit" + Repeat(' ', 30) + "Browse <ON >" + Repeat(' ', 6))
        << parked;
    EXPECT_EQ(screen.At(24, 54).attr, 0x74);  // "B"
    EXPECT_EQ(screen.At(24, 61).attr, 0x74);  // the marker
  }
}

TEST(MainMenu, FunctionKeysAndUnknownLettersChangeNothing) {
  DataDir dir;
  Station station(dir.path(), Day(1994, 3, 7), platform::DosTime{9, 0, 0, 50});
  station.Open();
  station.program.Startup().ChooseColourScheme();
  station.Key(kKeyEsc);
  station.program.MainLoop();
  // A copy, not a reference: a reference would follow the second run and the comparison below
  // would always hold. No wait is queued in either run, since a clock that moved on would change
  // row 2.
  const platform::ScreenMemory before = station.toolkit.screen.Memory();

  station.Key(kKeyF1);
  station.Type("xq");
  station.Key(kKeyPgDn);
  station.Key(kKeyEsc);
  station.program.MainLoop();
  EXPECT_EQ(station.toolkit.screen.Memory(), before);
  EXPECT_FALSE(station.program.Parked().has_value());
  station.Close();
}

const std::string kBodyKeys = "T new call   F find   B browse   F1 help   ESC quit";

TEST(MainMenu, EmptyBodyNamesTheKeysThatBegin) {
  DataDir dir;
  Station station(dir.path(), Day(1994, 3, 7), platform::DosTime{9, 0, 0, 50});
  ShowMainMenu(station);
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  // Centred in the frame's 78 columns, the message row's place.
  EXPECT_EQ(screen.RowText(6), kBorder + Repeat(' ', 13) + kBodyKeys + Repeat(' ', 14) + kBorder);
  for (int column = 2; column <= 79; ++column) {
    EXPECT_EQ(screen.At(6, column).attr, station.program.Scheme().normal_attr) << column;
  }
}

struct BodyCase {
  std::string name;
  std::vector<uint16_t> keys;  // from the main menu to the screen looked at
  bool named;                  // the keys stand in the body there
  // Leaves the screen looked at and ends the main loop. It must fit exactly, because the test also
  // requires that the whole script is used up.
  std::vector<uint16_t> to_end;
  friend void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }
};

class MenuBodyKeys : public ::testing::TestWithParam<BodyCase> {};

TEST_P(MenuBodyKeys, StandOnTheMenuAlone) {
  const BodyCase& c = GetParam();
  DataDir dir;
  StoreNumberedCalls(dir, 2);
  WatchedStation station(dir);
  station.program.Startup().ChooseColourScheme();
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  for (uint16_t key : c.keys) station.script.PushKey(key);
  for (uint16_t key : c.to_end) station.script.PushKey(key);
  station.program.MainLoop();
  station.program.Startup().CloseCallFiles();
  EXPECT_TRUE(station.script.ScriptDone());
  ASSERT_GT(station.console.at_keys.size(), c.keys.size());
  // One frame is kept for each key asked for, taken before that key acts. Index 0 is thus the
  // untouched menu, and for {'f', ESC} index 2 is the menu after Find was left. The size check
  // above keeps the index in range.
  const platform::ScreenMemory& frame = station.console.at_keys[c.keys.size()];
  for (int row = 3; row <= 21; ++row) {
    const bool here = c.named && row == 6;
    EXPECT_EQ(frame.RowText(row).find(kBodyKeys) != std::string::npos, here) << row << ": " << frame.RowText(row);
  }
}

// The first ESC on the new call form parks the entry, the next one asks about quitting and 'y'
// confirms it. Once the parked call is stored nothing is left to lose, so the last case ends with
// a single ESC.
INSTANTIATE_TEST_SUITE_P(
    Screens, MenuBodyKeys,
    ::testing::Values(BodyCase{"MainMenu", {}, true, {kKeyEsc}},
                      BodyCase{"NewCallForm", {'t'}, false, {kKeyEsc, kKeyEsc, 'y'}},
                      BodyCase{"NewCallFormAfterAFunctionKey", {kKeyPgDn, 't'}, false, {kKeyEsc, kKeyEsc, 'y'}},
                      BodyCase{"FindChoice", {'f'}, false, {kKeyEsc, kKeyEsc}},
                      BodyCase{"Browse", {'b'}, false, {kKeyEsc, kKeyEsc}},
                      BodyCase{"BackFromFind", {'f', kKeyEsc}, true, {kKeyEsc}},
                      BodyCase{"ParkedCallsNotice", {'t', kKeyEsc}, false, {kKeyEsc, 'y'}},
                      BodyCase{"BackAfterTheParkedCallIsStored", {'t', kKeyEsc, 't', kKeyCtrlEnter}, true, {kKeyEsc}}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace callog_test
