// The memo under the form and in the editor: what is shown, how many blocks a memo
// fills, and where a revised memo goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "callog/screens/memo_screen.h"
#include "callog_fixture.h"

namespace callog_test {
namespace {

// Checks the memo code from two sides. Some tests hand a memo buffer to the form view, the block
// count or the editor and look at screen memory or the buffers. Others script keys into a station,
// run it, and read the stored call and its memo back from the data directory. Keys are queued
// before the call that consumes them, so their order in a test is the order of the session. In
// each buffer byte 26 marks the end of the text.
std::string MemoRow(const platform::ScreenMemory& screen, int row) { return screen.RowText(row).substr(2, 76); }
// Blanks fill a short text, so characters left over to its right fail the comparison too. A text
// longer than 76 would be cut here without notice.
std::string Padded(std::string text) {
  text.resize(76, ' ');
  return text;
}

struct DisplayCase {
  std::string name;
  std::string memo;
  std::vector<std::string> rows;  // rows 11 to 21, as their text
};

class MemoDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MemoDisplay, ShowsTheFirstElevenLinesOfSeventySixCharacters) {
  const DisplayCase& c = GetParam();
  DataDir dir;
  // The call must become record 1, because Load(1) below asks for that number.
  ASSERT_EQ(AddStoredCall(dir, SampleCall(), c.memo), 1);
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Open();
  // Something on the rows before, which the memo area must blank.
  for (int row = 11; row <= 21; ++row) station.toolkit.screen.WriteAt(std::string(80, '#'), row, 1, 0x07);
  const LoadedCall call = station.program.Store().Load(1);
  ASSERT_TRUE(call.Live());
  MemoBuffer memo = EmptyMemo();
  // The text arrives in the buffer passed in; the returned optional stays empty when the load
  // succeeds.
  EXPECT_FALSE(station.program.Store().LoadMemo(call.values[kMemoField], memo).has_value());
  CallFormView(station.toolkit.screen, station.program.Scheme()).ShowMemo(memo);
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  for (int row = 11; row <= 21; ++row) {
    // Row 11 takes element 0. With two expected rows, row 13 gives index 2, which is past the end,
    // so that row must be blank.
    const std::string expected = row - 11 < static_cast<int>(c.rows.size()) ? c.rows[row - 11] : "";
    EXPECT_EQ(MemoRow(screen, row), Padded(expected)) << "row " << row;
    // Offsets 1 and 78 lie just outside the text at 2 to 77. They were filled with # above, so the
    // view must blank them as well.
    EXPECT_EQ(screen.RowText(row)[1], ' ');
    EXPECT_EQ(screen.RowText(row)[78], ' ');
  }
  station.Close();
}

std::vector<std::string> TwentyLines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 20; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}
// Keeps the first lines only while count is at most 20; a larger count would add empty strings.
std::vector<std::string> FirstOfTwentyLines(size_t count) {
  std::vector<std::string> lines = TwentyLines();
  lines.resize(count);
  return lines;
}
// CR LF goes between lines and not after the last, so an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

// The long line shows cutting without wrapping: 76 of its 100 characters appear, the other 24 are
// dropped, and "next" still stands on the second row.
INSTANTIATE_TEST_SUITE_P(
    Memos, MemoDisplay,
    ::testing::Values(DisplayCase{"TwoLines", "first line\r\nsecond", {"first line", "second"}},
                      DisplayCase{"LongLineIsCut", std::string(100, 'a') + "\r\nnext", {std::string(76, 'a'), "next"}},
                      DisplayCase{"TwentyLinesShowEleven", Joined(TwentyLines()), FirstOfTwentyLines(11)},
                      DisplayCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

TEST(EditedMemoDisplay, ShowsTenLinesFromRowTwelve) {
  Station station("", Day(1994, 3, 7), At(9, 0, 5));
  const std::string text = Joined(TwentyLines());
  MemoBuffer edit_buffer;
  edit_buffer.fill(' ');
  std::copy(text.begin(), text.end(), edit_buffer.begin());
  // The rest of the buffer is blanks, so only this byte tells where the text stops.
  edit_buffer[text.size()] = 26;
  CallFormView(station.toolkit.screen, station.program.Scheme()).ShowEditedMemo(edit_buffer);
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  EXPECT_EQ(MemoRow(screen, 11), Padded(""));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(MemoRow(screen, 12 + i), Padded("line " + std::to_string(i + 1)));
}

struct BlockCase {
  int text_bytes;
  int blocks;
};

class MemoBlocks : public ::testing::TestWithParam<BlockCase> {};

// The end byte takes room too: 511 bytes of text and the end fill one 512-byte block exactly,
// while 512 and the end make 513 and need a second.
TEST_P(MemoBlocks, CountTheTextAndItsEndByte) {
  MemoBuffer text;
  text.fill('x');
  // The x bytes after the end must not be counted.
  text[GetParam().text_bytes] = 26;
  EXPECT_EQ(MemoBlockCount(text), GetParam().blocks);
}

INSTANTIATE_TEST_SUITE_P(Lengths, MemoBlocks,
                         ::testing::Values(BlockCase{0, 1}, BlockCase{511, 1}, BlockCase{512, 2}, BlockCase{1023, 2},
                                           BlockCase{1024, 3}, BlockCase{4094, 8}));

// A memo without any byte 26 (held in part only) goes to the editor as its first
// 64 KB and one end, read-only, and the entry's memo stays as it was.
TEST(MemoCopies, NeverRunPastTheMemoBuffer) {
  Station station("", Day(1994, 3, 7), At(9, 0));
  MemoScreen memo_screen(station.toolkit, station.program.Scheme());
  CallEntry entry;
  entry.memo.fill('m');
  // Typed into a read-only editor, this x must leave no trace: the entry's memo still counts only
  // m's and edited stays false.
  station.Type("x");
  station.Key(kKeyEsc);
  EXPECT_FALSE(memo_screen.Edit(entry));
  EXPECT_EQ(entry.memo_state.edit_buffer[kMaxMemoText - 1], 'm');
  // The end follows the last text byte, so kMaxMemoText is itself an index used in the edit
  // buffer.
  EXPECT_EQ(entry.memo_state.edit_buffer[kMaxMemoText], 26);
  EXPECT_EQ(std::count(entry.memo.begin(), entry.memo.end(), 'm'), kMemoBufferSize);
  EXPECT_FALSE(MemoHeldWhole(entry.memo));
  EXPECT_FALSE(entry.memo_state.edited);

  const MemoBuffer empty = EmptyMemo();
  EXPECT_EQ(empty[0], 26);
  EXPECT_EQ(empty[1], 26);
  EXPECT_EQ(MemoBlockCount(empty), 1);
}

// The directory belongs to the fixture, so it outlives the station each test creates in its body.
class MemoEntry : public ::testing::Test {
 protected:
  DataDir dir_;
};

TEST_F(MemoEntry, SecondOpeningStartsWithTheFirstText) {
  Station station(dir_.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Type("T");
  station.Key(kKeyCtrlP);  // the first opening: an empty editor
  station.Type("hello");
  station.Key(kKeyEsc);
  station.Key(kKeyCtrlP);  // again: the text typed the first time
  station.Key(kKeyEsc);
  // Back on the form, this stores the call; the ESC after it ends the program from the menu.
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.program.Start(), 0);
  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(ReadMemoText(dir_, calls[0].values[kMemoField]), "hello");
}

TEST_F(MemoEntry, CtrlEnterInTheEditorSavesTheCallAtOnce) {
  Station station(dir_.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Type("T");
  station.Type("Caller");
  station.Key(kKeyCtrlP);
  station.Type("note");
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.program.Start(), 0);
  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "Caller");
  EXPECT_EQ(ReadMemoText(dir_, calls[0].values[kMemoField]), "note");
  // Had the editor's Ctrl-Enter only returned to the form, the ESC would have parked the call.
  EXPECT_FALSE(station.program.Parked().has_value());
}

TEST_F(MemoEntry, ParkedWithAnEditedMemoResumesWithIt) {
  Station station(dir_.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Open();
  station.Key(kKeyCtrlP);
  station.Type("typed before parking");
  station.Key(kKeyEsc);  // leaves the editor
  station.Key(kKeyEsc);  // parks
  station.program.RunEntry();
  // Clearing the screen makes sure the text found on row 12 was drawn by the resumption and not
  // left by the first entry.
  station.toolkit.screen.Window().SetAttr(0x07);
  station.toolkit.screen.ClearWindow();
  station.Key(kKeyEsc);
  station.program.RunEntry();  // resumed (the edited memo shown from row 12), parked again
  EXPECT_EQ(MemoRow(station.toolkit.screen.Memory(), 12), Padded("typed before parking"));
  station.Key(kKeyCtrlEnter);
  station.program.RunEntry();
  station.Close();
  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(ReadMemoText(dir_, calls[0].values[kMemoField]), "typed before parking");
}

// A revised memo is appended anew (the record then names the new place), whether it
// needs more 512-byte blocks than the stored one or not: the stored memo stays whole
// until the record that names the new one is on the disk.
struct GrowthCase {
  std::string name;
  size_t stored_length;
  int added_lines;  // lines of 48 characters and a line end typed at the top: 50 bytes each
  int added_characters;
};

class MemoGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(MemoGrowth, DecidesWhereTheRevisedMemoGoes) {
  const GrowthCase& c = GetParam();
  DataDir dir;
  const std::string stored = MemoOfLength(c.stored_length);
  ASSERT_EQ(AddStoredCall(dir, SampleCall(), stored), 1);
  // The old place is noted before the revision, for the comparison at the end.
  const std::string stored_block = ReadCalls(dir)[0].values[kMemoField];

  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Key(kKeyCtrlP);
  std::string typed;
  for (int line = 0; line < c.added_lines; ++line) {
    // A different letter for each line makes a lost or misplaced line show up in the comparison.
    const std::string text(48, static_cast<char>('a' + line));
    station.Type(text);
    station.Key(kKeyEnter);
    typed += text + "\r\n";
  }
  station.Type(std::string(c.added_characters, 'z'));
  typed += std::string(c.added_characters, 'z');
  station.Key(kKeyEsc);
  station.ReviseAndEnd(1, "R");

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  const std::string revised = ReadMemoText(dir, calls[0].values[kMemoField]);
  // The editor opens with the cursor at the top, so the typed text comes before the stored text.
  EXPECT_EQ(revised, typed + stored);
  EXPECT_EQ(revised.size(), c.stored_length + typed.size());
  // Appending puts the new memo in a higher block even where the old place had room.
  EXPECT_GT(BlockOf(calls[0].values[kMemoField]), BlockOf(stored_block));
}

// With the end byte, 500 to 600 and 511 to 512 grow from one block to two; 600 to 1000 stays at
// two and 100 to 110 at one.
INSTANTIATE_TEST_SUITE_P(Sizes, MemoGrowth,
                         ::testing::Values(GrowthCase{"From500To600", 500, 2, 0},
                                           GrowthCase{"From600To1000", 600, 8, 0},
                                           GrowthCase{"From511To512", 511, 0, 1},
                                           GrowthCase{"From100To110", 100, 0, 10}),
                         [](const ::testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

}  // namespace
}  // namespace callog_test
