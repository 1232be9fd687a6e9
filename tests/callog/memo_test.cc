// The memo under the form and in the editor: what is shown, how many blocks a memo
// fills, and whether a revised memo is rewritten in place or appended anew.
#include <gtest/gtest.h>

#include <algorithm>

#include "callog_fixture.h"

namespace callog_test {
namespace {

std::string MemoRow(const platform::ScreenMemory& screen, int row) { return screen.RowText(row).substr(2, 76); }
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
  ASSERT_EQ(AddStoredCall(dir, SampleCall(), c.memo), 1);
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Open();
  // Something on the rows before, which the memo area must blank.
  for (int row = 11; row <= 21; ++row) station.toolkit.screen.WriteAt(std::string(80, '#'), row, 1, 0x07);
  station.log.State.CurrentRecNo = 1;
  station.log.Store.LoadCall();
  station.log.Store.FormRecord = station.log.Store.StoreRecord;
  station.log.ShowMemo();
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  for (int row = 11; row <= 21; ++row) {
    const std::string expected = row - 11 < static_cast<int>(c.rows.size()) ? c.rows[row - 11] : "";
    EXPECT_EQ(MemoRow(screen, row), Padded(expected)) << "row " << row;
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
std::vector<std::string> FirstOfTwentyLines(size_t count) {
  std::vector<std::string> lines = TwentyLines();
  lines.resize(count);
  return lines;
}
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Memos, MemoDisplay,
    ::testing::Values(
        DisplayCase{"TwoLines", "first line\r\nsecond", {"first line", "second"}},
        DisplayCase{"LongLineIsCut", std::string(100, 'a') + "\r\nnext", {std::string(76, 'a'), "next"}},
        DisplayCase{"TwentyLinesShowEleven", Joined(TwentyLines()),
                    FirstOfTwentyLines(11)},
        DisplayCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

TEST(EditedMemoDisplay, ShowsTenLinesFromRowTwelve) {
  Station station("", Day(1994, 3, 7), At(9, 0, 5));
  CallLog& log = station.log;
  const std::string text = Joined(TwentyLines());
  std::fill(log.MemoEditBuffer.begin(), log.MemoEditBuffer.end(), ' ');
  std::copy(text.begin(), text.end(), log.MemoEditBuffer.begin());
  log.MemoEditBuffer[text.size()] = 26;
  log.ShowEditedMemo();
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  EXPECT_EQ(MemoRow(screen, 11), Padded(""));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(MemoRow(screen, 12 + i), Padded("line " + std::to_string(i + 1)));
}

struct BlockCase {
  int text_bytes;
  int blocks;
};

class MemoBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(MemoBlocks, CountTheTextAndItsEndByte) {
  Station station("", Day(1994, 3, 7), At(9, 0));
  MemoBuffer& text = station.log.State.MemoText;
  std::fill(text.begin(), text.end(), 'x');
  text[GetParam().text_bytes] = 26;
  EXPECT_EQ(station.log.MemoBlockCount(), GetParam().blocks);
}

INSTANTIATE_TEST_SUITE_P(Lengths, MemoBlocks,
                         ::testing::Values(BlockCase{0, 1}, BlockCase{511, 1}, BlockCase{512, 2}, BlockCase{1023, 2},
                                           BlockCase{1024, 3}, BlockCase{4094, 8}));

TEST(MemoCopies, NeverRunPastTheMemoBuffer) {
  Station station("", Day(1994, 3, 7), At(9, 0));
  CallLog& log = station.log;
  // An editor buffer without any byte 26: at most 4094 bytes come over, then two ends.
  std::fill(log.MemoEditBuffer.begin(), log.MemoEditBuffer.end(), 'e');
  log.CopyEditorToMemo();
  EXPECT_EQ(log.State.MemoText[4093], 'e');
  EXPECT_EQ(log.State.MemoText[4094], 26);
  EXPECT_EQ(log.State.MemoText[4095], 26);
  // And back: the text and one end byte.
  std::fill(log.State.MemoText.begin(), log.State.MemoText.end(), 'm');
  log.CopyMemoToEditor();
  EXPECT_EQ(log.MemoEditBuffer[4093], 'm');
  EXPECT_EQ(log.MemoEditBuffer[4094], 26);

  log.ClearMemoText();
  EXPECT_EQ(log.State.MemoText[0], 26);
  EXPECT_EQ(log.State.MemoText[1], 26);
  EXPECT_EQ(log.MemoBlockCount(), 1);
}

class MemoEntry : public ::testing::Test {
 protected:
  DataDir dir;
};

TEST_F(MemoEntry, SecondOpeningStartsWithTheFirstText) {
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Type("T");
  station.Key(kKeyCtrlP);  // the first opening: an empty editor
  station.Type("hello");
  station.Key(kKeyEsc);
  station.Key(kKeyCtrlP);  // again: the text typed the first time
  station.Key(kKeyEsc);
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.log.Start(), 0);
  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(ReadMemoText(dir, calls[0].values[kMemoField]), "hello");
}

TEST_F(MemoEntry, CtrlEnterInTheEditorSavesTheCallAtOnce) {
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Type("T");
  station.Type("Caller");
  station.Key(kKeyCtrlP);
  station.Type("note");
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.log.Start(), 0);
  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "Caller");
  EXPECT_EQ(ReadMemoText(dir, calls[0].values[kMemoField]), "note");
  EXPECT_FALSE(station.log.State.TimerMode);
}

TEST_F(MemoEntry, ParkedWithAnEditedMemoResumesWithIt) {
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Open();
  station.Key(kKeyCtrlP);
  station.Type("typed before parking");
  station.Key(kKeyEsc);  // leaves the editor
  station.Key(kKeyEsc);  // parks
  station.log.EditCall();
  station.toolkit.screen.SetTextAttr(0x07);
  station.toolkit.screen.ClearWindow();
  station.Key(kKeyEsc);
  station.log.EditCall();  // resumed (the edited memo shown from row 12), parked again
  EXPECT_EQ(MemoRow(station.toolkit.screen.Memory(), 12), Padded("typed before parking"));
  station.Key(kKeyCtrlEnter);
  station.log.EditCall();
  station.Close();
  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(ReadMemoText(dir, calls[0].values[kMemoField]), "typed before parking");
}

// A revised memo that needs more 512-byte blocks than the stored one is appended anew
// (the record then names the new place); otherwise it is rewritten in place.
struct GrowthCase {
  std::string name;
  size_t stored_length;
  int added_lines;  // lines of 48 characters and a line end typed at the top: 50 bytes each
  int added_characters;
  bool appended_anew;
};

class MemoGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(MemoGrowth, DecidesWhereTheRevisedMemoGoes) {
  const GrowthCase& c = GetParam();
  DataDir dir;
  const std::string stored = MemoOfLength(c.stored_length);
  ASSERT_EQ(AddStoredCall(dir, SampleCall(), stored), 1);
  const std::string stored_block = ReadCalls(dir)[0].values[kMemoField];

  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.HandOver(1);
  station.Key(kKeyF1);
  station.Key(kKeyCtrlP);
  std::string typed;
  for (int line = 0; line < c.added_lines; ++line) {
    const std::string text(48, static_cast<char>('a' + line));
    station.Type(text);
    station.Key(kKeyEnter);
    typed += text + "\r\n";
  }
  station.Type(std::string(c.added_characters, 'z'));
  typed += std::string(c.added_characters, 'z');
  station.Key(kKeyEsc);
  station.SaveAndEnd("R");

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  const std::string revised = ReadMemoText(dir, calls[0].values[kMemoField]);
  EXPECT_EQ(revised, typed + stored);
  EXPECT_EQ(revised.size(), c.stored_length + typed.size());
  if (c.appended_anew) {
    EXPECT_GT(BlockOf(calls[0].values[kMemoField]), BlockOf(stored_block));
  } else {
    EXPECT_EQ(calls[0].values[kMemoField], stored_block);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MemoGrowth,
                         ::testing::Values(GrowthCase{"From500To600", 500, 2, 0, true},
                                           GrowthCase{"From600To1000", 600, 8, 0, false},
                                           GrowthCase{"From511To512", 511, 0, 1, true},
                                           GrowthCase{"From100To110", 100, 0, 10, false}),
                         [](const ::testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

}  // namespace
}  // namespace callog_test
