// Memos of any length come through a pack whole, byte for byte: as python3-dbf (another
// dBase tool) stores them, past the packer's read window, shared by two calls, read
// out of order, and one whose end bytes never reached the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/call_table_layout.h"
#include "tests/pack/pack_fixture.h"
#include "tests/tools/tools_test_support.h"

namespace {

constexpr size_t kTableHeaderLength = 673;
const std::string kInteropDir = DORVEN_SOURCE_DIR "/tests/interop";

// A memo of `length` bytes in lines of 70 and CR LF, numbered so that no two agree.
std::string LongText(size_t length, char tag) {
  std::string text;
  for (int line = 0; text.size() < length; ++line) {
    std::string head = std::string(1, tag) + " line " + std::to_string(line) + " ";
    text += head + std::string(70 - head.size(), '.') + "\r\n";
  }
  text.resize(length);
  return text;
}

// The memos of records (numbered from 1) written by python3-dbf into `directory`.
void WriteWithPythonDbf(const std::string& directory, const std::vector<std::pair<int, std::string>>& memos) {
  tools_test::ScratchDirectory scratch;
  std::string command = "/usr/bin/python3 " + tools_test::Quoted(kInteropDir + "/dbf_memo_writer.py") + " " +
                        tools_test::Quoted(directory + "/D3.DBF");
  for (const auto& [record, text] : memos) {
    const std::string file = scratch / ("memo" + std::to_string(record));
    WriteFileBytes(file, text);
    command += " " + std::to_string(record) + "=" + tools_test::Quoted(file);
  }
  const auto run = tools_test::RunCommand(scratch, command);
  ASSERT_EQ(run.exit_code, 0) << "python3-dbf is needed: " << run.err;
}

std::vector<std::string> Memos(const std::string& directory) {
  std::vector<std::string> memos;
  for (const StoredCall& call : ReadStoredCalls(directory)) memos.push_back(call.memo);
  return memos;
}

TEST(LongMemoPack, CopiesEveryMemoWholeHoweverLong) {
  ScratchDirectory dir;
  WriteCallFiles(dir.Path(), {{"ADAMS", "short before"},
                              {"BAKER", "to be replaced"},
                              {"CLARK", "between"},
                              {"DAVIS", "to be replaced"},
                              {"EVANS", "to be replaced"},
                              {"FROST", "deleted", '*'},
                              {"GREEN", "to be replaced"},
                              {"HAYES", "after"}});
  const std::string issue_sized = LongText(9228, 'b');
  const std::string over_64k = LongText(70000, 'd');
  const std::string over_window = LongText(300000, 'e');  // more than one read of the packer
  WriteWithPythonDbf(dir.Path(), {{2, issue_sized}, {4, over_64k}, {5, over_window}, {7, LongText(5000, 'g')}});

  // GREEN names BAKER's memo too, and ADAMS the one past the window: read out of order.
  std::string table = FileBytes(dir.File("D3.DBF"));
  const std::vector<StoredCall> stored = ReadStoredCalls(dir.Path());
  const size_t memo_at = CallFieldOffset(kMemoField);
  table.replace(kTableHeaderLength + 6 * kCallRecordLength + memo_at, 10, stored[1].memo_field);
  table.replace(kTableHeaderLength + 0 * kCallRecordLength + memo_at, 10, stored[4].memo_field);
  WriteFileBytes(dir.File("D3.DBF"), table);
  const std::vector<std::string> expected = {over_window, issue_sized, "between", over_64k,
                                             over_window, issue_sized, "after"};
  std::vector<std::string> before = Memos(dir.Path());
  before.erase(before.begin() + 5);  // FROST goes
  ASSERT_EQ(before, expected);

  const PackRun run = RunPacker(dir.Path());
  ASSERT_TRUE(run.packed) << run.lines;
  const std::vector<std::string> after = Memos(dir.Path());
  ASSERT_EQ(after.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(after[i].size(), expected[i].size()) << "call " << i + 1;
    EXPECT_TRUE(after[i] == expected[i]) << "call " << i + 1;
  }
  // Each copy has its own blocks, with both end bytes.
  const std::string memo_file = FileBytes(dir.File("D3.DBT"));
  for (const StoredCall& call : ReadStoredCalls(dir.Path())) {
    const size_t end = std::stoul(call.memo_field) * 512 + call.memo.size();
    EXPECT_EQ(memo_file.substr(end, 2), "\x1a\x1a") << call.Trimmed(kCallerField);
  }
}

// The last memo of the file without its end bytes (a tool that never wrote them): its
// text runs to the end of the file and is copied so, then ended.
TEST(LongMemoPack, MemoRunningToTheEndOfTheFileIsCopiedToIt) {
  ScratchDirectory dir;
  WriteCallFiles(dir.Path(), {{"ADAMS", "first"}, {"BAKER", "placeholder"}});
  std::string memo_file = FileBytes(dir.File("D3.DBT"));
  const size_t start = (memo_file.size() + 511) / 512 * 512;
  const std::string text = LongText(12000, 'r');
  memo_file.resize(start, '\0');
  memo_file += text;
  WriteFileBytes(dir.File("D3.DBT"), memo_file);
  std::string table = FileBytes(dir.File("D3.DBF"));
  table.replace(kTableHeaderLength + kCallRecordLength + CallFieldOffset(kMemoField), 10,
                std::string(10 - std::to_string(start / 512).size(), ' ') + std::to_string(start / 512));
  WriteFileBytes(dir.File("D3.DBF"), table);

  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  EXPECT_EQ(Memos(dir.Path()), (std::vector<std::string>{"first", text}));
}

}  // namespace
