// The key help box on its own: a page too long or too wide for the screen still gives a
// box inside the frame, between the clock's row and the message row, with every text cut
// to it, and everything it covered comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_words.h"
#include "screen/key_help_box.h"
#include "tests/calls/store_fixture.h"

namespace store_test {
namespace {

// A page of the given sizes, and how many of its key lines the box is to show. Rows 3 to 22 give a
// box at most 20 rows: a page of 16 lines still shows whole, and one of 40 is cut to the same 16.
struct BoxCase {
  std::string name;
  int lines;
  size_t what_length;
  size_t title_length;
  int lines_shown;
};

TEST(KeyHelpBox, StaysInsideTheFrameAndGivesBackWhatItCovered) {
  const BoxCase cases[] = {
      {"OneLine", 1, 10, 5, 1},
      {"TheMostLines", 16, 20, 10, 16},
      {"MoreLinesThanTheRoom", 40, 20, 10, 16},
      {"TextsWiderThanTheScreen", 3, 120, 10, 3},
      {"TitleWiderThanTheScreen", 3, 10, 100, 3},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole console;
    platform::FakeClock clock{platform::DosDate{1995, 3, 14}, platform::DosTime{9, 30, 0, 0}};
    Toolkit tk{console, clock};
    const ColourScheme scheme = ColourSchemeFor(3);
    // The whole screen gets a letter and an attribute first, so a cell the box fails to restore,
    // or one it touches outside its area, differs from the copy taken next.
    for (int row = 1; row <= 25; ++row) tk.screen.WriteAt(std::string(80, 'x'), row, 1, 0x1E);
    const platform::ScreenMemory before = tk.screen.Memory();
    const std::string what(c.what_length, 'w');
    const std::string title(c.title_length, 't');
    const std::vector<KeyHelpLine> lines(static_cast<size_t>(c.lines), KeyHelpLine{"Key", what});
    const KeyHelpPage page{title, lines};

    const KeyHelpBoxArea area = KeyHelpBoxAreaFor(page);
    EXPECT_GE(area.x1, 2);
    EXPECT_LE(area.x2, 79);
    EXPECT_GE(area.y1, 3);
    EXPECT_LE(area.y2, 22);
    platform::ScreenMemory shown;
    // The last argument runs while the box is up, which makes it the place to copy the screen: by
    // the time ShowKeyHelp returns, the box is gone again.
    ShowKeyHelp(tk.screen, scheme, page, [&] {
      shown = tk.screen.Memory();
      return uint16_t{'z'};
    });
    EXPECT_EQ(tk.screen.Memory(), before);
    int rows_with_keys = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const bool inside = row >= area.y1 && row <= area.y2 && column >= area.x1 && column <= area.x2;
        if (!inside) {
          EXPECT_EQ(shown.At(row, column), before.At(row, column)) << row << "," << column;
        }
      }
      // The key, two spaces and the first letter of its text: a line whose 120-letter text is cut
      // still counts, and a title made of t's does not.
      if (shown.RowText(row).find("Key  w") != std::string::npos) ++rows_with_keys;
    }
    EXPECT_EQ(rows_with_keys, c.lines_shown);
    EXPECT_EQ(shown.At(area.y1, area.x1).ch, 0xD5);  // ╒: the frame's corners stand
    EXPECT_EQ(shown.At(area.y2, area.x2).ch, 0xBE);  // ╛
  }
}

TEST(KeyHelpBox, F1OpensItAndQuestionMarkWhereItIsNoText) {
  const KeyHelpPage keys{"KEYS", {}};
  // The third member is false on a page where characters are typed as text. F1 still opens the
  // help there, but a question mark has to stay a character.
  const KeyHelpPage typing{"KEYS", {}, false};
  EXPECT_TRUE(IsKeyHelpKey(platform::kKeyF1, keys));
  EXPECT_TRUE(IsKeyHelpKey(platform::kKeyF1, typing));
  EXPECT_TRUE(IsKeyHelpKey(platform::KeyWordForCharacter('?'), keys));
  EXPECT_FALSE(IsKeyHelpKey(platform::KeyWordForCharacter('?'), typing));
  EXPECT_FALSE(IsKeyHelpKey(0x3C00, keys));  // F2
  EXPECT_FALSE(IsKeyHelpKey(platform::KeyWordForCharacter('/'), keys));
}

}  // namespace
}  // namespace store_test
