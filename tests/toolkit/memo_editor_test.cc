// The memo editor driven by scripted keys: the text it leaves in the buffer, its
// limits, and what its window shows.
#include "toolkit/memo_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "toolkit/key_codes.h"
#include "toolkit_fixture.h"

namespace {

using toolkit_test::Script;
using toolkit_test::ToolkitFixture;

// Byte 26 ends the text inside the fixed-size buffer: Load writes it, and Stored reads back only
// what stands before it.
constexpr uint8_t kEnd = 26;

// The tests share one path: Load puts text into the buffer, Run feeds the scripted keys to the
// editor over that same buffer, and Stored reads the edited text back from it. A test changes
// settings before calling Run, because SetupMemo takes them at the start of each run.
struct MemoTest : ToolkitFixture {
  // A new memo as dorven makes it: 4096 blanks, no byte 26.
  std::vector<uint8_t> buffer = std::vector<uint8_t>(4096, ' ');
  MemoSettings settings;  // the call log's settings: window 3..78 x 11..21, margin 76

  // Writes the text and one byte 26 and leaves the rest of the buffer as it was, so bytes of an
  // earlier, longer text can remain behind the new end. The text may be at most 4095 bytes long,
  // or the end byte would fall outside the vector.
  void Load(std::string_view text) {
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = kEnd;
  }
  // RunMemo returns only when a key ends it, so the whole script is queued first and must contain
  // such a key, usually Esc. The result is the command that ended the editor.
  uint8_t Run(const Script& script) {
    for (uint16_t key : script.keys) console.PushKey(key);
    toolkit.memo_editor.SetupMemo(settings, buffer);
    const uint8_t command = toolkit.memo_editor.RunMemo();
    EXPECT_FALSE(console.ScriptExhausted()) << "the editor wanted more keys than the script has";
    return command;
  }
  // The text before the buffer's first byte 26 (which must be there).
  std::string Stored() const {
    const auto end = std::find(buffer.begin(), buffer.end(), kEnd);
    // This check doesn't stop the function: with no byte 26 the failure is recorded and the whole
    // buffer is returned as the text.
    EXPECT_NE(end, buffer.end()) << "no byte 26 after the text";
    return std::string(buffer.begin(), end);
  }
  // The script is taken by value, so the Esc added here goes into a copy and the scripts in the
  // const case tables stay as written.
  std::string Edited(std::string_view text, Script script) {
    Load(text);
    Run(script.Key(kKeyEsc));
    return Stored();
  }
};

// All 4096 blanks must count as no text. Were they read as text, Hello would be followed by blanks
// instead of having its end byte at index 5.
TEST_F(MemoTest, BufferWithoutByte26IsAnEmptyMemo) {
  EXPECT_EQ(Run(Script().Type("Hello").Key(kKeyEsc)), kMemoEscape);
  EXPECT_EQ(Stored(), "Hello");
  EXPECT_EQ(buffer[5], kEnd);
}

// The loaded text is 13 bytes, so its end is at index 13 and the stale one at 20. Ctrl-End must
// stop at the first, which puts the exclamation mark directly after "second".
TEST_F(MemoTest, TextRunsOnlyToTheFirstByte26) {
  Load("first\r\nsecond");
  buffer[20] = kEnd;  // a stale end further on
  Run(Script().Key(kKeyCtrlEnd).Type("!").Key(kKeyEsc));
  EXPECT_EQ(Stored(), "first\r\nsecond!");
}

// Each row is a starting text, the keys and the text left after Esc. Tab stops are eight columns
// apart: after "ab" a tab inserts six blanks, and in overwrite mode a tab from the line start
// replaces a to h, so X then replaces i. In the case that keeps the column, the cursor passes
// through a two-character line yet returns to offset 5 on the third line. Deleting the last line
// also removes the CR LF before it and leaves the cursor at the start of the line above.
TEST_F(MemoTest, EditingKeys) {
  const struct {
    const char* name;
    std::string start;
    Script script;
    std::string result;
  } cases[] = {
      {"cursor starts at the top", "world", Script().Type("hello "), "hello world"},
      {"enter splits the line", "abcdef", Script().Key(kKeyRight, 3).Key(kKeyEnter), "abc\r\ndef"},
      {"enter copies the indent", "  indented", Script().Key(kKeyEnd).Key(kKeyEnter).Type("x"), "  indented\r\n  x"},
      {"enter at line start", "abc", Script().Key(kKeyEnter), "\r\nabc"},
      {"tab to the next stop", "ab", Script().Key(kKeyEnd).Key(kKeyTab).Type("c"), "ab      c"},
      {"backspace", "abc", Script().Key(kKeyEnd).Key(kKeyBackspace), "ab"},
      {"backspace joins lines", "abc\r\ndef", Script().Key(kKeyDown).Key(kKeyBackspace), "abcdef"},
      {"backspace at the start", "abc", Script().Key(kKeyBackspace), "abc"},
      {"del", "abc", Script().Key(kKeyDel), "bc"},
      {"del joins lines", "abc\r\ndef", Script().Key(kKeyEnd).Key(kKeyDel), "abcdef"},
      {"del at the end", "abc", Script().Key(kKeyCtrlEnd).Key(kKeyDel), "abc"},
      {"ctrl-y deletes a line", "one\r\ntwo\r\nthree", Script().Key(kKeyDown).Key(kKeyCtrlY), "one\r\nthree"},
      {"ctrl-y on the last line", "one\r\ntwo", Script().Key(kKeyDown).Key(kKeyCtrlY).Type("x"), "xone"},
      {"ctrl-y on the only line", "abc", Script().Key(kKeyCtrlY).Type("x"), "x"},
      {"ins overwrites", "abc", Script().Key(kKeyIns).Type("XY"), "XYc"},
      {"overwrite past the end appends", "ab", Script().Key(kKeyIns).Key(kKeyEnd).Type("cd"), "abcd"},
      {"tab overwrites in overwrite mode", "abcdefghij", Script().Key(kKeyIns).Key(kKeyTab).Type("X"), "        Xj"},
      {"home and end", "bc", Script().Key(kKeyEnd).Type("d").Key(kKeyHome).Type("a"), "abcd"},
      {"left wraps to the line above", "ab\r\ncd", Script().Key(kKeyDown).Key(kKeyLeft).Type("X"), "abX\r\ncd"},
      {"right wraps to the line below", "ab\r\ncd", Script().Key(kKeyRight, 3).Type("X"), "ab\r\nXcd"},
      {"up and down keep the column", "abcdef\r\nab\r\nabcdef", Script().Key(kKeyRight, 5).Key(kKeyDown, 2).Type("X"),
       "abcdef\r\nab\r\nabcdeXf"},
      {"down on a short line", "abcdef\r\nab", Script().Key(kKeyEnd).Key(kKeyDown).Type("X"), "abcdef\r\nabX"},
      {"ctrl-home and ctrl-end", "ab\r\ncd", Script().Key(kKeyCtrlEnd).Type("e").Key(kKeyCtrlHome).Type("_"),
       "_ab\r\ncde"},
      {"ctrl-right by word across lines", "one two\r\nthree", Script().Key(kKeyCtrlRight, 2).Type("X"),
       "one two\r\nXthree"},
      {"ctrl-left by word", "one two", Script().Key(kKeyEnd).Key(kKeyCtrlLeft).Type("X"), "one Xtwo"},
      {"unbound ctrl-enter and function keys do nothing", "a", Script().Key(kKeyCtrlEnter).Key(kKeyF1), "a"},
      {"control characters in the text stay",
       "a\x07"
       "b",
       Script().Key(kKeyEnd).Type("c"),
       "a\x07"
       "bc"},
  };
  // The cases share one buffer and one toolkit, so each also shows that nothing of the case before
  // it gets into the text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Edited(c.start, c.script), c.result);
  }
}

TEST_F(MemoTest, AutomaticIndentOff) {
  settings.auto_indent = false;
  EXPECT_EQ(Edited("  indented", Script().Key(kKeyEnd).Key(kKeyEnter).Type("x")), "  indented\r\nx");
}

// With a margin of 10, "the quick" and its blank fill ten columns and the b of "brown" is the
// eleventh. The line then breaks at that blank, which CR LF replaces, so no blank is left at the
// end of the first line.
TEST_F(MemoTest, WordWrapAtTheMarginWhileTyping) {
  settings.line_length = 10;
  EXPECT_EQ(Edited("", Script().Type("the quick brown fox")), "the quick\r\nbrown fox");
  EXPECT_EQ(Edited("", Script().Type("abcdefghijklm")), "abcdefghij\r\nklm");  // no blank: the word breaks
  // The ten digits exactly fill the line, so the blank is the eleventh character. The break uses
  // it up, and the new line starts with "next" rather than with a blank.
  EXPECT_EQ(Edited("", Script().Type("0123456789 next")), "0123456789\r\nnext");
}

// "  aaaa bbbb" and its blank take 12 columns, so the first c causes the wrap. The new line gets
// the two leading blanks of the line it came from, just as Enter would give it.
TEST_F(MemoTest, WrappedLineKeepsTheIndent) {
  settings.line_length = 12;
  EXPECT_EQ(Edited("", Script().Type("  aaaa bbbb cccc")), "  aaaa bbbb\r\n  cccc");
}

// The line is already ten characters long. The typed blank makes it eleven and sends "cc" to a new
// line, but the cursor stays on the first line, so both x go in there and fill it to exactly ten
// again.
TEST_F(MemoTest, TypingInsideAFullLineWrapsItsTail) {
  settings.line_length = 10;
  Load("aaa bbb cc");
  Run(Script().Key(kKeyRight, 3).Type(" xx").Key(kKeyEsc));
  EXPECT_EQ(Stored(), "aaa xx bbb\r\ncc");
}

TEST_F(MemoTest, NoWordWrapLeavesLongLines) {
  settings.word_wrap = false;
  EXPECT_EQ(Edited("", Script().Type(std::string(100, 'a'))), std::string(100, 'a'));
}

// Of the 4096 bytes, 4094 can hold text. The b is the last byte that fits; c and Enter each ring
// the bell once and change nothing, and the end byte lands at index 4094.
TEST_F(MemoTest, TextNeverExceedsBufferSizeLessTwo) {
  settings.word_wrap = false;  // one long line: only the byte limit counts
  Load(std::string(4093, 'a'));
  Run(Script().Key(kKeyCtrlEnd).Type("bc").Key(kKeyEnter).Key(kKeyEsc));
  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of about 4 KB each.
  EXPECT_TRUE(Stored() == std::string(4093, 'a') + "b");  // 4094 bytes; c and Enter refused
  EXPECT_EQ(console.BeepCount(), 2);
  EXPECT_EQ(buffer[4094], kEnd);
}

// The text starts at its limit of 4094 bytes. Overwriting the first a keeps the length, Del brings
// it down to 4093, and that makes room for the inserted c, so no key is refused and the bell stays
// silent.
TEST_F(MemoTest, FullTextStillTakesDeletionsAndOverwrites) {
  settings.word_wrap = false;
  Load(std::string(4094, 'a'));
  Run(Script().Key(kKeyIns).Type("b").Key(kKeyIns).Key(kKeyDel).Type("c").Key(kKeyEsc));
  EXPECT_TRUE(Stored() == std::string("bc").append(4092, 'a'));
  EXPECT_EQ(console.BeepCount(), 0);
}

TEST_F(MemoTest, WrapThatWouldPassTheByteLimitIsRefused) {
  Load(std::string(4000, 'a') + "\r\n" + std::string(75, 'b') + " " + std::string(15, 'c'));  // 4093 bytes
  // One more c fits (4094), but the wrap it causes turns the blank into CR LF (4095).
  Run(Script().Key(kKeyCtrlEnd).Type("c").Key(kKeyEsc));
  EXPECT_EQ(console.BeepCount(), 1);
  // This is the loaded length again: the c is dropped together with its wrap, although alone it
  // would have fitted.
  EXPECT_EQ(Stored().size(), 4093u);
}

// The line is longer than the margin of 76 before any key is typed. Replacing a character doesn't
// lengthen it, so it must stay one line of 100 characters.
TEST_F(MemoTest, OverwriteInALongStoredLineDoesNotWrapIt) {
  EXPECT_EQ(Edited(std::string(100, 'a'), Script().Key(kKeyIns).Type("b")), std::string(1, 'b').append(99, 'a'));
}

// Enter would make a fourth line. It is refused with one bell and the cursor stays put, so the d
// still lands after the c.
TEST_F(MemoTest, EnterRefusedAtTheLineLimit) {
  settings.line_limit = 3;
  Load("a\r\nb\r\nc");
  Run(Script().Key(kKeyCtrlEnd).Key(kKeyEnter).Type("d").Key(kKeyEsc));
  EXPECT_EQ(Stored(), "a\r\nb\r\ncd");
  EXPECT_EQ(console.BeepCount(), 1);
}

// "bb bb" fills the five columns, and a sixth character would need a third line. Neither the typed
// b nor the line break may remain, since keeping only one of them would break a limit or lose
// text.
TEST_F(MemoTest, WrapThatWouldPassTheLineLimitIsRefusedWhole) {
  settings.line_limit = 2;
  settings.line_length = 5;
  Load("a\r\nbb bb");
  Run(Script().Key(kKeyCtrlEnd).Type("b").Key(kKeyEsc));
  EXPECT_EQ(Stored(), "a\r\nbb bb");
  EXPECT_EQ(console.BeepCount(), 1);
}

// The stored text can't show where the cursor stands after a refusal, so a backspace is used to
// reveal it.
TEST_F(MemoTest, RefusedWrapLeavesTheCursorWhereItWas) {
  settings.line_limit = 2;
  settings.line_length = 5;
  Load("a\r\nbb bb");
  Run(Script().Key(kKeyCtrlEnd).Type("b").Key(kKeyBackspace).Key(kKeyEsc));
  EXPECT_EQ(Stored(), "a\r\nbb b");  // the backspace at the line end, where the refused b would have gone
}

// Shown and scrolled, never changed: every editing key rings the bell.
TEST_F(MemoTest, ReadOnlyTextRefusesEveryEdit) {
  settings.read_only = true;
  const struct {
    const char* name;
    Script script;
  } cases[] = {
      {"typing", Script().Type("x")},     {"tab", Script().Key(kKeyTab)},
      {"enter", Script().Key(kKeyEnter)}, {"backspace", Script().Key(kKeyRight).Key(kKeyBackspace)},
      {"del", Script().Key(kKeyDel)},     {"ctrl-y", Script().Key(kKeyCtrlY)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bell count runs on over all the cases, so each case is measured from the count before
    // it.
    const int beeps = console.BeepCount();
    EXPECT_EQ(Edited("ab\r\ncd", c.script), "ab\r\ncd");
    // Exactly one more bell: the refused key rings, while the Right before the backspace and the
    // closing Esc do not.
    EXPECT_EQ(console.BeepCount(), beeps + 1);
  }
  Load("ab\r\ncd");
  Run(Script().Key(kKeyDown).Key(kKeyEnd).Key(kKeyEsc));  // the cursor keys still move
  // The window begins at row 11, column 3, so the second line is row 12 and the position after its
  // two characters is column 5.
  EXPECT_EQ(console.PresentedCursor().row, 12);
  EXPECT_EQ(console.PresentedCursor().column, 5);
}

// The limit follows the buffer_size setting and not the vector, which is still 4096 bytes: 8 less
// 2 leaves room for six letters.
TEST_F(MemoTest, SmallBufferLimitsTheText) {
  settings.buffer_size = 8;
  EXPECT_EQ(Edited("", Script().Type("abcdefghij")), "abcdef");
}

// A bound key ends the editor as Esc does, and the text must be stored on this way out too.
// Unbound, the same key does nothing, as EditingKeys shows.
TEST_F(MemoTest, BoundKeyEndsWithItsCommandAndStoresTheText) {
  toolkit.bindings.BindMemoKey(35, 1, kKeyCtrlEnter, 0);
  EXPECT_EQ(Run(Script().Type("saved").Key(kKeyCtrlEnter)), 35);
  EXPECT_EQ(Stored(), "saved");
}

// F1 is bound here, but to command 20, so the editor neither returns nor types anything and goes
// on to take the x and the Esc.
TEST_F(MemoTest, CommandsOutside35To54AreNotTheEditorsEnd) {
  toolkit.bindings.BindMemoKey(20, 1, kKeyF1, 0);
  EXPECT_EQ(Run(Script().Key(kKeyF1).Type("x").Key(kKeyEsc)), kMemoEscape);
  EXPECT_EQ(Stored(), "x");
}

TEST_F(MemoTest, WindowShowsTheTextAndBlanksTheRest) {
  // Row 13 is filled across the whole screen first, so that the check below can tell blanked
  // window columns 3 to 78 from the two untouched columns on either side.
  toolkit.screen.WriteAt(std::string(80, '#'), 13, 1, 0x07);
  settings.text_attr = 0x71;
  settings.control_attr = 0x6F;
  Load("first line\r\nsecond\x07");
  Run(Script().Key(kKeyDown).Key(kKeyEsc));
  EXPECT_EQ(Cells(11, 1, 14), "  first line  ");
  EXPECT_EQ(Cells(12, 3, 8), "second\x07 ");
  EXPECT_EQ(Cells(13, 1, 80), "##" + std::string(76, ' ') + "##");  // rows past the text are blanked
  EXPECT_EQ(AttrAt(11, 3), 0x71);
  // "second" takes columns 3 to 8, so byte 7 is shown in column 9, in the attribute for control
  // characters.
  EXPECT_EQ(AttrAt(12, 9), 0x6F);
  EXPECT_EQ(AttrAt(13, 78), 0x71);
  EXPECT_EQ(AttrAt(13, 79), 0x07);
  EXPECT_EQ(console.PresentedCursor().row, 12);
  EXPECT_EQ(console.PresentedCursor().column, 3);
}

// The stored line is 100 bytes with no break in it. The 76-column window shows its last 24 bytes
// on a row of their own, which moves the next stored line down to row 13.
TEST_F(MemoTest, LongStoredLineShowsOnTwoRows) {
  Load(std::string(76, 'a') + std::string(24, 'b') + "\r\nnext");
  Run(Script().Key(kKeyEsc));
  EXPECT_EQ(Cells(11, 3, 76), std::string(76, 'a'));
  EXPECT_EQ(Cells(12, 3, 25), std::string(24, 'b') + " ");
  EXPECT_EQ(Cells(13, 3, 4), "next");
}

TEST_F(MemoTest, ScrollsToKeepTheCursorInTheWindow) {
  std::string text;
  for (int i = 1; i <= 20; ++i) text += (i > 1 ? "\r\nline " : "line ") + std::to_string(i);
  Load(text);
  Run(Script().Key(kKeyCtrlEnd).Key(kKeyEsc));
  EXPECT_EQ(Cells(11, 3, 7), "line 10");
  EXPECT_EQ(Cells(21, 3, 7), "line 20");
  EXPECT_EQ(console.PresentedCursor().row, 21);

  Run(Script().Key(kKeyPgUp).Key(kKeyEsc));  // each run starts at the top again
  EXPECT_EQ(Cells(11, 3, 7), "line 1 ");

  Run(Script().Key(kKeyPgDn).Key(kKeyEsc));
  EXPECT_EQ(Cells(11, 3, 7), "line 10");         // a page on, as far as the text lets the window go
  EXPECT_EQ(console.PresentedCursor().row, 13);  // on line 12, a page below line 1
}

// With insert off in the settings, the editor starts in overwrite mode without the Ins key: the
// cursor is half height, the keyboard's insert flag is off, and X replaces the a.
TEST_F(MemoTest, InsertSettingShowsInTheCursorAndTheKeyboardFlag) {
  settings.insert = false;
  Load("abc");
  Run(Script().Key(kKeyEsc));
  EXPECT_EQ(console.PresentedCursor().shape, platform::CursorShape::kHalf);
  EXPECT_FALSE(toolkit.keyboard.InsertOn());
  EXPECT_EQ(Edited("abc", Script().Type("X")), "Xbc");  // overwrite
}

// The hook has to fetch the key itself and return it. It runs once for each key the editor takes:
// a, b and the closing Esc make three.
TEST_F(MemoTest, KeyWaitHookTakesEveryKey) {
  int keys = 0;
  toolkit.keyboard.SetKeyWaitHook([&] {
    ++keys;
    return toolkit.keyboard.WaitKey();
  });
  EXPECT_EQ(Edited("", Script().Type("ab")), "ab");
  EXPECT_EQ(keys, 3);
}

}  // namespace
