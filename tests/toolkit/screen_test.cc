// Screen operations on screen memory.
#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace {

using toolkit_test::ToolkitFixture;
using ScreenOps = ToolkitFixture;

// The argument order differs: MoveTo takes column then row, WriteAt takes row then column. The
// eight characters, with the trailing blank, cover columns 3 to 10, so column 11 keeps its old
// attribute.
TEST_F(ScreenOps, WriteAtPutsTextAndAttributeAndLeavesTheCursor) {
  Screen& screen = toolkit.screen;
  screen.Cursor().MoveTo(5, 5);
  screen.WriteAt("Caller: ", 3, 3, 0x74);
  EXPECT_EQ(Cells(3, 1, 12), "  Caller:   ");
  EXPECT_EQ(AttrAt(3, 3), 0x74);
  EXPECT_EQ(AttrAt(3, 10), 0x74);
  EXPECT_EQ(AttrAt(3, 11), 0x07);
  EXPECT_EQ(screen.Cursor().Column(), 5);
  EXPECT_EQ(screen.Cursor().Row(), 5);
}

TEST_F(ScreenOps, WriteAtRunsOnIntoTheNextRowAndStopsAtTheLastCell) {
  Screen& screen = toolkit.screen;
  screen.WriteAt("ABCDEF", 1, 78, 0x07);
  EXPECT_EQ(Cells(1, 78, 3), "ABC");
  EXPECT_EQ(Cells(2, 1, 3), "DEF");
  screen.WriteAt("XYZ", 25, 79, 0x70);  // Z would be past the screen
  EXPECT_EQ(Cells(25, 79, 2), "XY");
  // The Z must be dropped, not carried round to the first cell of the screen, and the screen must
  // not scroll.
  EXPECT_EQ(Cells(1, 1, 1), " ");
}

// The text starts in the first attribute of the pair, and each byte 1 switches to the other one.
// The bracket is in column 14, ESC in 15 to 17, and the second byte 1 switches back for the
// closing bracket in 18.
TEST_F(ScreenOps, WriteMarkedSwitchesAttributesAtByteOne) {
  const uint8_t bar[2] = {0x71, 0x74};
  // The literal is split after the first \x01 because E is a hexadecimal digit and would otherwise
  // be read as part of the escape.
  toolkit.screen.WriteMarked(
      "[\x01"
      "ESC\x01] exit",
      24, 14, bar);
  EXPECT_EQ(Cells(24, 14, 10), "[ESC] exit");
  EXPECT_EQ(AttrAt(24, 14), 0x71);
  EXPECT_EQ(AttrAt(24, 15), 0x74);
  EXPECT_EQ(AttrAt(24, 17), 0x74);
  EXPECT_EQ(AttrAt(24, 18), 0x71);
  EXPECT_EQ(Cells(24, 24, 1), " ");  // byte 1 took no cell
}

// The frame takes left, top, right and bottom. A title of 24 characters in a width of 80 leaves 56
// cells, 28 on each side, so it starts at column 29.
TEST_F(ScreenOps, DrawFrameCentresTheTitleAndLeavesTheInside) {
  Screen& screen = toolkit.screen;
  screen.WriteAt("inside", 5, 5, 0x1E);
  screen.DrawFrame(1, 1, 80, 25, 0x71, 0x6F, " CALL DORVEN ver 3.16np ");
  const std::string top = Row(1);
  // The casts matter where char is signed: there the byte D5h would be -43 and never equal 0xD5.
  EXPECT_EQ(static_cast<uint8_t>(top[0]), 0xD5);
  EXPECT_EQ(static_cast<uint8_t>(top[1]), 0xCD);
  EXPECT_EQ(static_cast<uint8_t>(top[79]), 0xB8);
  EXPECT_EQ(top.substr(28, 24), " CALL DORVEN ver 3.16np ");  // columns 29-52
  EXPECT_EQ(AttrAt(1, 29), 0x6F);
  EXPECT_EQ(AttrAt(1, 28), 0x71);
  EXPECT_EQ(static_cast<uint8_t>(Row(12)[0]), 0xB3);
  EXPECT_EQ(static_cast<uint8_t>(Row(12)[79]), 0xB3);
  EXPECT_EQ(static_cast<uint8_t>(Row(25)[0]), 0xD4);
  EXPECT_EQ(static_cast<uint8_t>(Row(25)[40]), 0xCD);
  EXPECT_EQ(static_cast<uint8_t>(Row(25)[79]), 0xBE);
  EXPECT_EQ(Cells(5, 5, 6), "inside");
  EXPECT_EQ(AttrAt(5, 5), 0x1E);
}

// Columns 10 to 19 give a width of 10. The two corners take one cell each, so eight letters of the
// title remain and the right corner isn't overwritten.
TEST_F(ScreenOps, DrawFrameCutsALongTitleToWidthLessTwo) {
  toolkit.screen.DrawFrame(10, 5, 19, 8, 0x07, 0x70, "ABCDEFGHIJKLMN");  // width 10
  EXPECT_EQ(Cells(5, 10, 10),
            "\xd5"
            "ABCDEFGH"
            "\xb8");
}

// The window is columns 3 to 6 of rows 10 and 11. Only those cells are blanked and recoloured, and
// the cursor goes to the window's top left corner, not the screen's.
TEST_F(ScreenOps, ClearWindowUsesTheTextAttributeAndHomesTheCursor) {
  Screen& screen = toolkit.screen;
  screen.WriteAt(std::string(80, 'x'), 10, 1, 0x07);
  screen.Window().Set(3, 10, 6, 11);
  screen.Window().SetAttr(0x71);
  screen.ClearWindow();
  EXPECT_EQ(Cells(10, 1, 8), "xx    xx");
  EXPECT_EQ(AttrAt(10, 3), 0x71);
  EXPECT_EQ(AttrAt(11, 6), 0x71);
  EXPECT_EQ(AttrAt(11, 7), 0x07);
  EXPECT_EQ(screen.Cursor().Column(), 3);
  EXPECT_EQ(screen.Cursor().Row(), 10);
}

// High intensity is bit 08h of the attribute: 71h becomes 79h and goes back to 71h, with the other
// bits unchanged.
TEST_F(ScreenOps, IntensityBitOfTheTextAttribute) {
  Screen& screen = toolkit.screen;
  screen.Window().SetAttr(0x71);
  screen.Window().HighIntensity();
  EXPECT_EQ(screen.Window().Attr(), 0x79);
  screen.Window().LowIntensity();
  EXPECT_EQ(screen.Window().Attr(), 0x71);
}

// The rectangle is saved row by row as character and attribute pairs, so two by two cells make
// eight bytes. The cursor isn't part of it and has its own Save and Restore, which bring back
// shape as well as position. The overwriting text is wider than the rectangle, so the z on either
// side shows that nothing outside it is restored.
TEST_F(ScreenOps, SaveAndRestoreRectangleAndCursor) {
  Screen& screen = toolkit.screen;
  screen.WriteAt("AB", 2, 2, 0x1F);
  screen.WriteAt("CD", 3, 2, 0x2F);
  std::vector<uint8_t> saved;
  screen.SaveRect(2, 2, 3, 3, saved);
  EXPECT_EQ(saved, (std::vector<uint8_t>{'A', 0x1F, 'B', 0x1F, 'C', 0x2F, 'D', 0x2F}));
  screen.Cursor().MoveTo(7, 8);
  screen.Cursor().Half();
  screen.Cursor().Save();
  screen.WriteAt("zzzz", 2, 1, 0x07);
  screen.WriteAt("zzzz", 3, 1, 0x07);
  screen.Cursor().MoveTo(1, 1);
  screen.Cursor().Off();
  screen.RestoreRect(2, 2, 3, 3, saved);
  screen.Cursor().Restore();
  EXPECT_EQ(Cells(2, 1, 4), "zABz");
  EXPECT_EQ(Cells(3, 1, 4), "zCDz");
  EXPECT_EQ(AttrAt(3, 3), 0x2F);
  EXPECT_EQ(screen.Cursor().Column(), 7);
  EXPECT_EQ(screen.Cursor().Row(), 8);
  EXPECT_EQ(screen.Cursor().State().shape, platform::CursorShape::kHalf);
}

// Three bytes are one whole cell and half of another. The Q is put back with its attribute, while
// the R, which has none, is not written.
TEST_F(ScreenOps, RestoreFromAShortBufferPutsBackOnlyWhatItHolds) {
  Screen& screen = toolkit.screen;
  screen.RestoreRect(1, 1, 80, 25, std::vector<uint8_t>{'Q', 0x70, 'R'});
  EXPECT_EQ(Cells(1, 1, 3), "Q  ");
  EXPECT_EQ(AttrAt(1, 1), 0x70);
}

// Output runs inside a window of ten columns and three rows. A new line on the bottom row moves
// the window's rows up by one, so "one" is lost first and then "two".
TEST_F(ScreenOps, StandardOutputAdvancesWrapsAndScrollsTheWindow) {
  Screen& screen = toolkit.screen;
  screen.Window().Set(1, 1, 10, 3);
  screen.Window().SetAttr(0x07);
  screen.ClearWindow();
  screen.WriteLine("one");
  screen.WriteLine("two");
  screen.Write("three");
  EXPECT_EQ(Cells(1, 1, 5), "one  ");
  EXPECT_EQ(Cells(3, 1, 5), "three");
  screen.Write("\r\nfour");  // at the window's bottom: scrolls
  EXPECT_EQ(Cells(1, 1, 5), "two  ");
  EXPECT_EQ(Cells(2, 1, 5), "three");
  EXPECT_EQ(Cells(3, 1, 5), "four ");
  screen.Write("567890X");  // the tenth column filled: on to the next row, scrolling
  EXPECT_EQ(Cells(1, 1, 10), "three     ");
  EXPECT_EQ(Cells(2, 1, 10), "four567890");
  EXPECT_EQ(Cells(3, 1, 10), "X         ");
  EXPECT_EQ(Cells(3, 11, 1), " ");  // outside the window: untouched
  EXPECT_EQ(screen.Cursor().Column(), 2);
  EXPECT_EQ(screen.Cursor().Row(), 3);
}

// The cursor stays on the screen, so the last column must still wrap to the next row.
TEST_F(ScreenOps, StandardOutputWrapsAtTheScreensLastCellAndScrolls) {
  Screen& screen = toolkit.screen;
  screen.Cursor().MoveTo(80, 25);
  // The b lands in column 1 of the new bottom row and leaves the cursor in column 2. The backspace
  // moves back one column, so the c replaces the b and the cursor ends in column 2 again.
  screen.Write("ab\bc");
  EXPECT_EQ(Cells(24, 80, 1), "a");  // scrolled up a row
  EXPECT_EQ(Cells(25, 1, 2), "c ");  // the backspace stopped at the window's first column
  EXPECT_EQ(screen.Cursor().Column(), 2);
  EXPECT_EQ(screen.Cursor().Row(), 25);
}

TEST_F(ScreenOps, StandardOutputBellRingsAndTakesNoCell) {
  toolkit.screen.Cursor().MoveTo(1, 1);
  toolkit.screen.Write(
      "\a"
      "A");
  EXPECT_EQ(console.BeepCount(), 1);
  EXPECT_EQ(Cells(1, 1, 2), "A ");
}

// The console is told at construction whether it has colour, so this test builds two of its own
// instead of using the fixture's.
TEST(VideoMode, ColourOrMonochromeFromTheConsole) {
  platform::FakeClock clock({1994, 3, 7}, {9, 0, 0, 0});
  platform::ScriptedConsole colour(clock, true), mono(clock, false);
  EXPECT_EQ(Screen(colour).VideoMode(), 3);
  EXPECT_EQ(Screen(mono).VideoMode(), 7);
}

}  // namespace
