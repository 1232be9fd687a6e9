// Memos longer than the old 4 KB buffer, as other dBase tools write them: a revision
// stores every byte, whether it edits the memo or another field; a memo beyond 64 KB
// is shown read-only and its blocks are kept by every store.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "callog/screen_texts.h"
#include "callog/screens/memo_screen.h"
#include "callog_fixture.h"

namespace callog_test {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The memo appended to D3.DBT as dBase III writes one: at NextBlock, the text and two
// bytes 26, its last block filled; NextBlock moved past it. Its reference.
std::string AppendForeignMemo(const DataDir& dir, const std::string& text) {
  std::string file = FileBytes(dir.Dbt());
  uint32_t next = 0;
  for (int i = 3; i >= 0; --i) next = (next << 8) | static_cast<uint8_t>(file.at(static_cast<size_t>(i)));
  file.resize(size_t{next} * 512, '\0');
  file += text + "\x1a\x1a";
  file.resize((file.size() + 511) / 512 * 512, '\0');
  const uint32_t after = static_cast<uint32_t>(file.size() / 512);
  for (int i = 0; i < 4; ++i) file[static_cast<size_t>(i)] = static_cast<char>(after >> (8 * i));
  WriteFileBytes(dir.Dbt(), file);
  return BlockTextOf(static_cast<int32_t>(next));
}

// D3.DBT but for block 0's record image: NextBlock and every block from 1 on. A store
// may keep the image of the record it writes behind NextBlock; the memos are what stays.
std::string MemosAndNextBlock(const DataDir& dir) {
  std::string file = FileBytes(dir.Dbt());
  std::fill(file.begin() + 4, file.begin() + std::min<size_t>(file.size(), 512), '\0');
  return file;
}

// The memo text the reference names in the file's bytes: up to its first byte 26.
std::string MemoInFile(const DataDir& dir, const std::string& reference) {
  const std::string file = FileBytes(dir.Dbt());
  const size_t start = static_cast<size_t>(BlockOf(reference)) * 512;
  return file.substr(start, file.find('\x1a', start) - start);
}

// Stored call 1 with `text` as its memo, written by another program.
std::string StoreWithForeignMemo(const DataDir& dir, const std::string& text) {
  EXPECT_EQ(AddStoredCall(dir, SampleCall(), "the first note"), 1);
  const std::string reference = AppendForeignMemo(dir, text);
  ChangeStoredField(dir, 1, kMemoField, reference);
  return reference;
}

class LongMemo : public ::testing::TestWithParam<size_t> {
 protected:
  DataDir dir_;
};

// Another field revised, the memo only looked at in the editor: the record keeps its
// reference and the memo file every byte.
TEST_P(LongMemo, RevisionOfAnotherFieldKeepsTheMemoWhole) {
  const std::string text = MemoOfLength(GetParam());
  const std::string reference = StoreWithForeignMemo(dir_, text);
  const std::string memo_file = MemosAndNextBlock(dir_);

  Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Type(" JR");
  station.Key(kKeyCtrlP);
  station.Key(kKeyCtrlEnd);
  station.Key(kKeyEsc);
  station.ReviseAndEnd(1, "R");

  const std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON JR");
  EXPECT_EQ(calls[0].values[kMemoField], reference);
  EXPECT_TRUE(MemosAndNextBlock(dir_) == memo_file) << "the memo file changed past block 0";
  EXPECT_EQ(MemoInFile(dir_, reference), text);
}

// Stored as a new call (N): both records name the memo whole, the memo file unchanged.
TEST_P(LongMemo, RevisionStoredAsANewCallKeepsTheMemoWhole) {
  const std::string text = MemoOfLength(GetParam());
  StoreWithForeignMemo(dir_, text);
  const std::string memo_file = MemosAndNextBlock(dir_);

  Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Type(" JR");
  station.ReviseAndEnd(1, "N");

  const std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "J. SMITHSON JR");
  EXPECT_EQ(MemoInFile(dir_, calls[0].values[kMemoField]), text);
  EXPECT_EQ(MemoInFile(dir_, calls[1].values[kMemoField]), text);
  if (text.size() > static_cast<size_t>(kMaxMemoText)) {
    EXPECT_TRUE(MemosAndNextBlock(dir_) == memo_file) << "the memo file changed past block 0";
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongMemo, ::testing::Values(9228, kMaxMemoText, 70000),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::to_string(info.param); });

// A line added at the top of a memo the editor holds is stored with every byte after it.
class EditedLongMemo : public ::testing::TestWithParam<size_t> {};

TEST_P(EditedLongMemo, KeepsEveryByteAndTheAddedLine) {
  DataDir dir;
  const std::string text = MemoOfLength(GetParam());
  StoreWithForeignMemo(dir, text);

  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Key(kKeyCtrlP);
  station.Type("Called back: the operator's added line.");
  station.Key(kKeyEnter);
  station.Key(kKeyEsc);
  station.ReviseAndEnd(1, "R");

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(MemoInFile(dir, calls[0].values[kMemoField]), "Called back: the operator's added line.\r\n" + text);
}

// 9,228 bytes in 462 lines (the editor once stopped at 100), and one that ends at 64 KB
// once the line is in.
INSTANTIATE_TEST_SUITE_P(Lengths, EditedLongMemo, ::testing::Values(9228, kMaxMemoText - 41),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::to_string(info.param); });

// Past 64 KB the editor shows the memo's start, says so on the hint row and refuses
// every edit; the entry's memo stays as loaded.
TEST(ReadOnlyMemo, EditorShowsTheStartAndRefusesEdits) {
  DataDir dir;
  const std::string text = MemoOfLength(70000);
  const std::string reference = StoreWithForeignMemo(dir, text);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  CallEntry entry;
  ASSERT_FALSE(station.program.Store().LoadMemo(reference, entry.memo).has_value());
  const MemoBuffer loaded = entry.memo;
  EXPECT_FALSE(MemoHeldWhole(entry.memo));

  MemoScreen memo_screen(station.toolkit, station.program.Scheme());
  station.Type("x");
  station.Key(kKeyCtrlY);
  station.Key(kKeyEsc);
  EXPECT_FALSE(memo_screen.Edit(entry));
  EXPECT_EQ(station.console.BeepCount(), 2);
  EXPECT_EQ(station.Cells(kHintRow, kHintColumn, 44), "Read-only memo (over 64 KB), kept as stored.");
  EXPECT_EQ(station.Cells(11, 3, 20), "memo line 00000000  ");
  EXPECT_EQ(station.Cells(12, 3, 20), "memo line 00000001  ");
  EXPECT_TRUE(entry.memo == loaded);
  EXPECT_FALSE(entry.memo_state.edited);
  // Back on the form: its own hint again.
  EXPECT_EQ(station.toolkit.screen.Memory().RowText(kHintRow).substr(kHintColumn - 1, kFormHint.size()), kFormHint);
  station.Close();
}

}  // namespace
}  // namespace callog_test
