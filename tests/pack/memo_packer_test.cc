// The pack's main paths and the edge cases that matter: what the new pair holds,
// what the packer writes, and a second run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/memo_packer.h"
#include "pack/pack_texts.h"
#include "platform/clock.h"
#include "platform/scripted_console.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/script_run_out.h"
#include "tests/support/test_file_env.h"
#include "toolkit/toolkit.h"

namespace {

// Keeps the stored order, so a comparison with a list of names checks the record order as well as
// which calls survived.
std::vector<std::string> Callers(const std::vector<StoredCall>& calls) {
  std::vector<std::string> callers;
  for (const StoredCall& call : calls) callers.push_back(call.Trimmed(kCallerField));
  return callers;
}

class MemoPackerTest : public ::testing::Test {
 protected:
  // Packs the calls and checks what every pack must give: success, every live call
  // with its own memo in record order, and nothing left beside the pair.
  PackRun Pack(const std::vector<TestCall>& calls) {
    // Files a test has already put in the directory stay in play for the run: the leftovers test
    // plants its own before it calls this.
    WriteCallFiles(dir_.Path(), calls);
    // Must be read before the run: the packer replaces the pair in this same directory, and
    // content read afterwards would only be compared with itself.
    const CallContent expected = LiveContent(dir_.Path());
    const PackRun run = RunPacker(dir_.Path());
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void. The
    // checks below therefore run even after a failed pack.
    EXPECT_TRUE(run.packed) << run.lines;
    EXPECT_EQ(LiveContent(dir_.Path()), expected);
    EXPECT_FALSE(AnyLeftover(dir_.Path()));
    return run;
  }

  // gtest builds a new fixture for each test, so every test starts in a scratch directory of its
  // own.
  ScratchDirectory dir_;
};

TEST_F(MemoPackerTest, EmptyTableGetsAnEmptyMemoFile) {
  const PackRun run = Pack({});
  EXPECT_EQ(run.lines, SuccessLines(0));
  // Compared without WithStampOf, unlike the pack of deleted records below: with no records at
  // all, block 0 must be that of a fresh file.
  EXPECT_EQ(FileBytes(dir_.File("D3.DBT")), FreshMemoFile());
  const std::string table = FileBytes(dir_.File("D3.DBF"));
  EXPECT_EQ(StoredRecordCount(dir_.Path()), 0);
  // ASSERT, so that back() below is not reached with an empty string.
  ASSERT_EQ(table.size(), 673u + 1u);  // header and directory, then one end-of-file byte
  EXPECT_EQ(table.back(), '\x1a');
}

TEST_F(MemoPackerTest, OnlyDeletedRecordsAreAllRemoved) {
  const PackRun run = Pack({{"ADAMS", "one", '*'}, {"BAKER", "two", '*'}, {"CLARK", "three", '*'}});
  EXPECT_EQ(run.lines, SuccessLines(3));  // a dot for each record removed
  EXPECT_EQ(StoredRecordCount(dir_.Path()), 0);
  // A fresh memo file but for the stamp of the pack, which the table carries too.
  EXPECT_EQ(TableStampBytes(FileBytes(dir_.File("D3.DBF"))).substr(0, 4), "D3PK");
  // The expected stamp is taken from the packed table, so equality also proves that both files
  // carry the same one.
  EXPECT_EQ(FileBytes(dir_.File("D3.DBT")), WithStampOf(FreshMemoFile(), FileBytes(dir_.File("D3.DBF"))));
}

TEST_F(MemoPackerTest, ThreeDeletedInARowAtPositionsTwoToFour) {
  const PackRun run = Pack({{"ADAMS", "memo of Adams"},
                            {"BAKER", "memo of Baker", '*'},
                            {"CLARK", "memo of Clark", '*'},
                            {"DAVIS", "memo of Davis", '*'},
                            {"EVANS", "memo of Evans"},
                            {"FROST", "memo of Frost"}});
  // The dots count the records of the old table, kept or removed: three live and three deleted
  // give six.
  EXPECT_EQ(run.lines, SuccessLines(6));
  const std::vector<StoredCall> calls = ReadStoredCalls(dir_.Path());
  EXPECT_EQ(Callers(calls), (std::vector<std::string>{"ADAMS", "EVANS", "FROST"}));
  // Copied in record order into a fresh file: one block each, from block 1.
  ASSERT_EQ(calls.size(), 3u);
  // The reference is a block number right-aligned in ten characters. Each memo here is 13 bytes,
  // so with its two end bytes it fits one block of 512.
  EXPECT_EQ(calls[0].memo_field, "         1");
  EXPECT_EQ(calls[1].memo_field, "         2");
  EXPECT_EQ(calls[2].memo_field, "         3");
  EXPECT_EQ(calls[1].memo, "memo of Evans");
}

TEST_F(MemoPackerTest, TwoRecordsSharingAMemoBlockGetACopyEach) {
  Pack({{"ADAMS", "the shared note"}, {"BAKER", "", ' ', MemoReference::kSharedWithPrevious}});
  const std::vector<StoredCall> calls = ReadStoredCalls(dir_.Path());
  ASSERT_EQ(calls.size(), 2u);
  // Sharing is not carried over: each record's memo is copied for itself, so the same text lands
  // in two different blocks.
  EXPECT_NE(calls[0].memo_field, calls[1].memo_field);
  EXPECT_EQ(calls[0].memo, "the shared note");
  EXPECT_EQ(calls[1].memo, "the shared note");
}

TEST_F(MemoPackerTest, GrownMemosLeaveTheirOldBlocksBehind) {
  // 700 + 2 + 3 = 705 bytes, 707 with the two end bytes: more than one block of 512, so it fills
  // blocks 1 and 2 and the next memo starts at 3.
  const std::string long_memo = std::string(700, 'x') + "\r\nend";
  WriteCallFiles(dir_.Path(),
                 {{"ADAMS", long_memo, ' ', MemoReference::kGrown}, {"BAKER", "short", ' ', MemoReference::kGrown}});
  // The size has to be taken between writing the files and packing them, which is why this test
  // does not go through Pack().
  const size_t before = FileBytes(dir_.File("D3.DBT")).size();
  ASSERT_TRUE(RunPacker(dir_.Path()).packed);
  const std::vector<StoredCall> calls = ReadStoredCalls(dir_.Path());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].memo, long_memo);
  EXPECT_EQ(calls[0].memo_field, "         1");
  EXPECT_EQ(calls[1].memo_field, "         3");  // the long memo took two blocks
  EXPECT_LT(FileBytes(dir_.File("D3.DBT")).size(), before);
}

TEST_F(MemoPackerTest, LeftoversOfAnEarlierRunAreDeletedFirst) {
  // D3.DBT is present as well when the packer starts, so D3.BAK counts as a mere leftover. With
  // D3.DBT missing it would be part of an interrupted commit. Pack() checks that all three are
  // gone.
  WriteFileBytes(dir_.File("Temp.DBT"), "an old Temp.DBT");
  WriteFileBytes(dir_.File("Temp.DBF"), "an old Temp.DBF");
  WriteFileBytes(dir_.File("D3.BAK"), "an old D3.BAK");
  const PackRun run = Pack({{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
  EXPECT_EQ(run.lines, SuccessLines(2));  // leftovers go without a word
}

TEST_F(MemoPackerTest, SecondRunGivesEveryMemoTheSameTextAndBlock) {
  Pack({{"ADAMS", std::string(600, 'a'), ' ', MemoReference::kGrown},
        {"BAKER", "memo of Baker", '*'},
        {"CLARK", "memo of Clark"},
        {"DAVIS", "", ' ', MemoReference::kSharedWithPrevious}});
  const Snapshot first = TakeSnapshot(dir_.Path());
  // RunPacker and not Pack(), which would write the call files anew and lose the packed pair this
  // run has to start from.
  const PackRun second = RunPacker(dir_.Path());
  EXPECT_TRUE(second.packed);
  // Three dots now, for ADAMS, CLARK and DAVIS: BAKER went in the first run.
  EXPECT_EQ(second.lines, SuccessLines(3));
  // Whole files are compared, so the stamp too must come out the same when an already packed pair
  // is packed again.
  EXPECT_EQ(TakeSnapshot(dir_.Path()), first);
}

TEST_F(MemoPackerTest, PlainLinesAreTheWholeOutputWithoutATerminal) {
  const PackRun run = Pack({{"ADAMS", "a"}, {"BAKER", "b", '*'}, {"CLARK", "c"}});
  // Spelled out here instead of using SuccessLines, so that the exact text is pinned down
  // independently of that helper.
  EXPECT_EQ(run.lines,
            " Dorven (D3) Memo Packer, ver 1.01 \n"
            " ....Memo packer in progress! \n"
            "...\n"
            "Success! DORVEN3 Memo Fields Packed.\n");
}

TEST(MemoPackerScreen, WhatStaysOnTheScreenAfterAPack) {
  ScratchDirectory dir;
  WriteCallFiles(dir.Path(), {{"ADAMS", "a"}, {"BAKER", "b"}, {"CLARK", "c", '*'}});
  platform::FakeClock clock({1994, 3, 15}, {9, 0, 0, 0});
  platform::ScriptedConsole console(clock);
  test_support::ScriptRunOutCheck script_run_out(console);
  script_run_out.ExpectScriptToRunOut("the pack only polls the keyboard as it works; no key is scripted");
  Toolkit toolkit(console, clock);
  // Built directly on the scripted console, so that the screen can still be read after Run()
  // returns.
  MemoPacker packer(toolkit, dir.Path(), nullptr, test_support::TestFileEnv());
  ASSERT_TRUE(packer.Run());

  const platform::ScreenMemory& screen = toolkit.screen.Memory();
  // The counters of the last live record read; the total is the old table's count.
  EXPECT_EQ(screen.RowText(1).substr(2, 13), "TotalRec#   3");
  // CLARK, record 3, is deleted, so this counter stops at 2 while the total above says 3.
  EXPECT_EQ(screen.RowText(1).substr(66, 12), "ReadRec#   2");
  EXPECT_EQ(screen.RowText(5).substr(24, 27), "Please Wait - Closing Files");
  EXPECT_EQ(screen.RowText(8).substr(0, 35), " Dorven (D3) Memo Packer, ver 1.01 ");
  EXPECT_EQ(screen.RowText(9).substr(0, 30), " ....Memo packer in progress! ");
  // The blank after the dots matters: it shows that three records gave three dots and no fourth.
  EXPECT_EQ(screen.RowText(10).substr(0, 4), "... ");
  EXPECT_EQ(screen.RowText(11).substr(0, 36), "Success! DORVEN3 Memo Fields Packed.");
  EXPECT_EQ(toolkit.screen.Cursor().State().shape, platform::CursorShape::kLine);
}

}  // namespace
