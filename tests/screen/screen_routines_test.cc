// The shared screen routines: the error box, messages on row 6, clearing the body and
// the tones.
#include <gtest/gtest.h>

#include "tests/calls/store_fixture.h"

namespace store_test {
namespace {

class ScreenRoutinesTest : public ::testing::Test {
 protected:
  // C++ builds members in the order they are declared: tk_ needs console_ and clock_, and screen_
  // needs tk_ and scheme_. Moving one above what it is built from would hand it an object not yet
  // constructed.
  TestConsole console_;
  platform::FakeClock clock_{platform::DosDate{1995, 3, 14}, platform::DosTime{9, 30, 0, 0}};
  Toolkit tk_{console_, clock_};
  ColourScheme scheme_ = ColourSchemeFor(3);
  ScreenRoutines screen_{tk_, scheme_};

  // Rows and columns count from 1 but substr counts from 0, so Text(6, 13, 68) gives columns 13 to
  // 80. A column below 1 would turn into a huge offset and make substr throw.
  std::string Text(int row, int column, size_t length) const {
    return tk_.screen.Memory().RowText(row).substr(column - 1, length);
  }
  uint8_t AttrAt(int row, int column) const { return tk_.screen.Memory().At(row, column).attr; }
  // Attribute 0x1E is none of those in the scheme for mode 3, so a cell still holding it was not
  // drawn over.
  void FillScreen(char ch) {
    for (int row = 1; row <= 25; ++row) tk_.screen.WriteAt(std::string(80, ch), row, 1, 0x1E);
  }
};

TEST_F(ScreenRoutinesTest, ErrorBoxShowsTheStatusRightAlignedInThree) {
  // The number takes at least three places: 5 is padded with two blanks and -1 with one, while
  // -32768 has six characters and pushes the full stop to the right instead of being cut.
  const struct {
    DbStatus status;
    std::string_view code_text;
  } cases[] = {
      {515, " Error #515."},
      {5, " Error #  5."},
      {-1, " Error # -1."},
      {-32768, " Error #-32768."},
      {0, ""},  // a refusal, no failure of the files: no number at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    FillScreen('x');
    const platform::ScreenMemory before = tk_.screen.Memory();
    // The console lives through all the cases, so its logs are emptied here; otherwise the second
    // case would find four events instead of two.
    console_.events.clear();
    console_.paused_frames.clear();
    screen_.ErrorBox(c.status, " Values Not Saved! Someone Changed Your Record! ");
    // The bell, then three seconds with the box on the screen.
    EXPECT_EQ(console_.events, (std::vector<std::string>{"beep", "pause 3000"}));
    ASSERT_EQ(console_.paused_frames.size(), 1u);
    // The frame kept at the pause is the one view of the box, since ErrorBox takes it down again
    // before it returns.
    const platform::ScreenMemory& box = console_.paused_frames.front();
    auto box_text = [&](int row, int column, size_t length) { return box.RowText(row).substr(column - 1, length); };
    // One cell more than the text is read: 22 characters of title and then an untouched x, which
    // shows that the box ends exactly there. The checks of rows 15 and 17 work the same way.
    EXPECT_EQ(box_text(13, 21, 23), " ERROR WITH DBF FILES x");
    EXPECT_EQ(box_text(15, 27, c.code_text.size() + 1), std::string(c.code_text) + "x");
    if (c.code_text.empty()) {
      EXPECT_EQ(box_text(15, 1, 80), std::string(80, 'x'));
    }
    EXPECT_EQ(box_text(17, 21, 49), " Values Not Saved! Someone Changed Your Record! x");
    EXPECT_EQ(box.At(13, 21).attr, 0x6F);
    EXPECT_EQ(box.At(15, 27).attr, c.code_text.empty() ? 0x1E : 0x6F);
    EXPECT_EQ(box.At(17, 21).attr, 0x6F);
    EXPECT_EQ(box_text(14, 1, 80), std::string(80, 'x'));
    // Then every cell it covered is back as it was.
    EXPECT_TRUE(tk_.screen.Memory() == before);
  }
}

TEST_F(ScreenRoutinesTest, ClearBodyBlanksTheFormAndMemoRowsAndRedrawsTheSeparator) {
  FillScreen('x');
  screen_.ClearBody();
  const std::string frame_kept = "x" + std::string(78, ' ') + "x";
  // These are the first and last rows of the two cleared blocks, 3 to 9 and 11 to 21. Row 10
  // between them has to keep its contents.
  for (int row : {3, 9, 11, 21}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Text(row, 1, 80), frame_kept);
    EXPECT_EQ(AttrAt(row, 2), 0x71);
  }
  for (int row : {1, 2, 10, 24, 25}) EXPECT_EQ(Text(row, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(Text(22, 1, 80), "\xC6" + std::string(78, '\xCD') + "\xB5");
  // Row 23 is cleared more narrowly than the body: two cells stay at each side and the 76 between
  // them, columns 3 to 78, go blank.
  EXPECT_EQ(Text(23, 1, 80), "xx" + std::string(76, ' ') + "xx");
  EXPECT_EQ(AttrAt(22, 1), 0x71);
  EXPECT_EQ(AttrAt(23, 3), 0x71);
  EXPECT_EQ(ScreenRoutines::kBlankLine, std::string(78, ' '));
}

TEST_F(ScreenRoutinesTest, MessagesGoToRowSixWithTheirTailsAndPauses) {
  const struct {
    std::string_view name;
    void (ScreenRoutines::*show)(std::string_view);
    std::string_view shown;
    std::vector<std::string> events;
  } cases[] = {
      {"ShowMessage", &ScreenRoutines::ShowMessage, "Searching...", {}},
      {"ShowReturning", &ScreenRoutines::ShowReturning, "Searching.... returning...", {"pause 1000"}},
      {"ShowToggledOff", &ScreenRoutines::ShowToggledOff, "Searching.... TIMER IS NOW TOGGLED OFF! ", {"pause 2000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillScreen('x');
    console_.events.clear();
    // The cursor is switched on first, so finding it off afterwards proves that the call itself
    // hid it.
    tk_.screen.Cursor().Line();
    (screen_.*c.show)("Searching...");
    // The message starts in column 13, after the frame and 11 blanks, and 67 columns are left up
    // to the frame in column 80. The 12 characters of the plain message are thus followed by 55
    // blanks.
    EXPECT_EQ(Text(6, 1, 80),
              "x" + std::string(11, ' ') + std::string(c.shown) + std::string(67 - c.shown.size(), ' ') + "x");
    EXPECT_EQ(AttrAt(6, 13), 0x74);
    EXPECT_EQ(Text(4, 2, 78), std::string(78, ' '));  // the body was cleared first
    EXPECT_EQ(tk_.screen.Cursor().State().shape, platform::CursorShape::kOff);
    EXPECT_EQ(console_.events, c.events);
  }
}

// Text runs on past column 80 into the next row, as on the PC: the cut to 80
// characters keeps a message to row 6 and the first 12 columns of row 7.
TEST_F(ScreenRoutinesTest, LongMessagesAreCutToEightyCharacters) {
  const std::string long_text(100, 'm');
  const struct {
    std::string_view name;
    void (ScreenRoutines::*show)(std::string_view);
    std::string_view row_7_from_13;
  } cases[] = {
      {"ShowMessage", &ScreenRoutines::ShowMessage, "  "},
      {"ShowReturning", &ScreenRoutines::ShowReturning, "  "},                              // the tail is cut off too
      {"ShowToggledOff", &ScreenRoutines::ShowToggledOff, ". TIMER IS NOW TOGGLED OFF! "},  // after the cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ClearBody leaves columns 1 and 80 alone, so the letters the case before wrote there would
    // pass for new ones. The window is opened to the full screen so that the clear reaches them
    // too.
    tk_.screen.Window().Set(1, 1, 80, 25);
    tk_.screen.ClearWindow();
    (screen_.*c.show)(long_text);
    EXPECT_EQ(Text(6, 13, 68), std::string(68, 'm'));
    EXPECT_EQ(Text(7, 1, 12), std::string(12, 'm'));
    EXPECT_EQ(Text(7, 13, c.row_7_from_13.size()), c.row_7_from_13);
  }
}

TEST_F(ScreenRoutinesTest, BumpToneIsOneShortTone) {
  screen_.BumpTone();
  // The tone has to be stopped explicitly after its pause. The first 45 is its pitch in hertz, the
  // second its length in milliseconds.
  EXPECT_EQ(console_.events, (std::vector<std::string>{"tone 45", "pause 45", "stop"}));
}

TEST_F(ScreenRoutinesTest, SweepToneRisesFromFiftyToSixHundredNinetyHertz) {
  screen_.SweepTone();
  std::vector<std::string> expected;
  // From 50 to 690 in steps of 40 makes 17 tones, each started, held for 50 milliseconds and
  // stopped: 51 events and 850 milliseconds in all.
  for (int hertz = 50; hertz <= 690; hertz += 40) {
    expected.insert(expected.end(), {"tone " + std::to_string(hertz), "pause 50", "stop"});
  }
  EXPECT_EQ(expected.size(), 17u * 3);
  EXPECT_EQ(console_.events, expected);
}

TEST(ColourSchemeTest, OnlyColourTextModeThreeGetsColours) {
  // The mode is compared as a whole number: 3 + 256 has the same low byte as mode 3 and still gets
  // the monochrome attributes.
  const struct {
    int video_mode;
    uint8_t normal, high, box;
  } cases[] = {
      {3, 0x71, 0x74, 0x6F},
      {7, 0x07, 0x0F, 0x70},        // monochrome
      {2, 0x07, 0x0F, 0x70},        // black-and-white text
      {3 + 256, 0x07, 0x0F, 0x70},  // colour text with 43 or 50 rows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.video_mode);
    const ColourScheme scheme = ColourSchemeFor(c.video_mode);
    EXPECT_EQ(scheme.normal_attr, c.normal);
    EXPECT_EQ(scheme.high_attr, c.high);
    EXPECT_EQ(scheme.box_attr, c.box);
  }
}

// The routines are made before the program knows the screen: they draw in the scheme
// chosen later.
TEST(ColourSchemeTest, RoutinesDrawInTheSchemeChosenAfterThem) {
  TestConsole console;
  platform::FakeClock clock{platform::DosDate{1995, 3, 14}, platform::DosTime{}};
  Toolkit tk{console, clock};
  ColourScheme scheme;  // not chosen yet: monochrome
  // The routines have to refer to this scheme and not copy it, since the assignment below must
  // reach them. For the same reason the scheme must outlive them.
  ScreenRoutines screen{tk, scheme};
  scheme = ColourSchemeFor(3);
  screen.ErrorBox(5, "text");
  EXPECT_EQ(console.paused_frames.back().At(13, 21).attr, 0x6F);
  screen.ShowMessage("Searching...");
  EXPECT_EQ(tk.screen.Memory().At(6, 13).attr, 0x74);
  EXPECT_EQ(tk.screen.Memory().At(6, 2).attr, 0x71);
}

}  // namespace
}  // namespace store_test
