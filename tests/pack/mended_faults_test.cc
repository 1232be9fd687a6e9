// The faults of the old packer that this one mends: records that are neither live nor
// deleted, references that name no memo, memos that cannot be read, an interrupted
// commit, stations at work, the exit status and the memory test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "callog/store/station_lock.h"
#include "pack/pack_texts.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "tests/pack/pack_fixture.h"

namespace {

std::string BoxLines(std::string_view code, std::string_view text) {
  return " ERROR WITH DBF FILES \n" + std::string(code) + "\n" + std::string(text) + "\n";
}

std::string StartLines() { return std::string(kTitle) + "\n"; }

std::string PassLines(std::string_view dots) {
  return StartLines() + std::string(kProgressLine) + "\n" + std::string(dots);
}

class MendedFaultsTest : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
};

TEST_F(MendedFaultsTest, RecordNeitherLiveNorDeletedKeepsItsBytesAndItsOwnMemo) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '#'}, {"CLARK", "memo of Clark"}});
  const CallContent expected = LiveContent(dir_.Path());
  ASSERT_TRUE(RunPacker(dir_.Path()).packed);
  const std::vector<StoredCall> calls = ReadStoredCalls(dir_.Path());
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].record[0], '#');
  EXPECT_EQ(calls[1].memo, "memo of Baker");
  EXPECT_EQ(LiveContent(dir_.Path()), expected);
}

// A reference that names no memo is kept as it is, no memo is made for it, and the
// next record still gets its own memo, not the one read before.
struct NoMemoCase {
  const char* name;
  MemoReference reference;
};

void PrintTo(const NoMemoCase& state, std::ostream* out) { *out << state.name; }

class ReferenceNamingNoMemoTest : public MendedFaultsTest, public ::testing::WithParamInterface<NoMemoCase> {};

TEST_P(ReferenceNamingNoMemoTest, IsKeptUnchanged) {
  WriteCallFiles(dir_.Path(),
                 {{"ADAMS", "memo of Adams"}, {"BAKER", "", ' ', GetParam().reference}, {"CLARK", "memo of Clark"}});
  const std::string baker_reference = ReadStoredCalls(dir_.Path())[1].memo_reference;
  ASSERT_TRUE(RunPacker(dir_.Path()).packed);
  const std::vector<StoredCall> calls = ReadStoredCalls(dir_.Path());
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].memo_reference, baker_reference);
  EXPECT_EQ(calls[2].memo, "memo of Clark");
  EXPECT_EQ(calls[2].memo_reference, "         2");
}

INSTANTIATE_TEST_SUITE_P(References, ReferenceNamingNoMemoTest,
                         ::testing::Values(NoMemoCase{"Blank", MemoReference::kBlank},
                                           NoMemoCase{"NotANumber", MemoReference::kNotANumber}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnreadableMemoCase {
  const char* name;
  MemoReference reference;
  const char* code;
  std::string_view text;
};

void PrintTo(const UnreadableMemoCase& state, std::ostream* out) { *out << state.name; }

class UnreadableMemoTest : public MendedFaultsTest, public ::testing::WithParamInterface<UnreadableMemoCase> {};

TEST_P(UnreadableMemoTest, StopsThePackAndTouchesNothing) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "", ' ', GetParam().reference}, {"CLARK", "c"}});
  const Snapshot before = TakeSnapshot(dir_.Path());
  const PackRun run = RunPacker(dir_.Path());
  EXPECT_FALSE(run.packed);
  EXPECT_EQ(run.lines, PassLines(".\n") + BoxLines(GetParam().code, GetParam().text));
  EXPECT_EQ(TakeSnapshot(dir_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    References, UnreadableMemoTest,
    ::testing::Values(UnreadableMemoCase{"PastTheEndOfTheMemoFile", MemoReference::kPastEnd, " Error #531.", kMemoCopyTrouble},
                      UnreadableMemoCase{"TheHeaderBlock", MemoReference::kHeaderBlock, " Error #531.", kMemoCopyTrouble}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MendedFaultsTest, MemoCutOffAtTheEndOfTheFileTakesNothingOfTheMemoBefore) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", std::string(1000, 'a')}, {"BAKER", "short"}});
  std::string memo_file = FileBytes(dir_.File("D3.DBT"));
  ASSERT_EQ(memo_file.back(), '\x1a');
  memo_file.pop_back();  // the last memo loses its end byte
  WriteFileBytes(dir_.File("D3.DBT"), memo_file);
  ASSERT_TRUE(RunPacker(dir_.Path()).packed);
  EXPECT_EQ(ReadStoredCalls(dir_.Path())[1].memo, "short");
}

TEST_F(MendedFaultsTest, MissingMemoFileFailsWithItsBoxAndTouchesNothing) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}});
  std::filesystem::remove(dir_.File("D3.DBT"));
  const Snapshot before = TakeSnapshot(dir_.Path());
  const PackRun run = RunPacker(dir_.Path());
  EXPECT_FALSE(run.packed);
  EXPECT_EQ(run.lines, StartLines() + BoxLines(" Error #  2.", kOpenProblem));
  EXPECT_EQ(TakeSnapshot(dir_.Path()), before);
}

TEST_F(MendedFaultsTest, TableShorterThanItsRecordCountStopsThePack) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "a"}, {"BAKER", "b"}, {"CLARK", "c"}});
  std::string table = FileBytes(dir_.File("D3.DBF"));
  table.resize(table.size() - 100);  // the last record is cut short
  WriteFileBytes(dir_.File("D3.DBF"), table);
  const Snapshot before = TakeSnapshot(dir_.Path());
  const PackRun run = RunPacker(dir_.Path());
  EXPECT_FALSE(run.packed);
  EXPECT_EQ(run.lines, PassLines("") + BoxLines(" Error #100.", kRecordReadProblem));
  EXPECT_EQ(TakeSnapshot(dir_.Path()), before);
}

TEST_F(MendedFaultsTest, TableWithoutTheCallFieldsIsRefusedOnce) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "a"}, {"BAKER", "b"}});
  // Rename the MEMOFLD field in the directory: descriptor 20 starts at 32 + 19 * 32.
  std::string table = FileBytes(dir_.File("D3.DBF"));
  table.replace(32 + 19 * 32, 7, "NOTEFLD");
  WriteFileBytes(dir_.File("D3.DBF"), table);
  const Snapshot before = TakeSnapshot(dir_.Path());
  const PackRun run = RunPacker(dir_.Path());
  EXPECT_FALSE(run.packed);
  EXPECT_EQ(run.lines, StartLines() + BoxLines(" Error #515.", kValuesGetProblem));
  EXPECT_EQ(TakeSnapshot(dir_.Path()), before);
}

TEST_F(MendedFaultsTest, StationAtWorkKeepsThePackOut) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
  const Snapshot before = TakeSnapshot(dir_.Path());
  StationLock station;
  ASSERT_TRUE(station.HoldShared(dir_.File("D3.DBF")));
  const PackRun refused = RunPacker(dir_.Path());
  EXPECT_FALSE(refused.packed);
  EXPECT_EQ(refused.lines, StartLines() + BoxLines(" Error # 33.", "the call files are in use by another station"));
  EXPECT_EQ(TakeSnapshot(dir_.Path()), before);

  station.Release();
  EXPECT_TRUE(RunPacker(dir_.Path()).packed);
}

TEST_F(MendedFaultsTest, PackHoldsThePresenceByteThroughTheCommit) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
  int renames = 0;
  int refusals = 0;
  platform::SetFileFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
    if (op != platform::FileOp::kRename) return 0;
    ++renames;
    // A station starting now, whichever file is D3.DBF at this moment, is kept out.
    for (const char* name : {"D3.DBF", "Temp.DBF"}) {
      StationLock station;
      if (std::filesystem::exists(dir_.File(name)) && !station.HoldShared(dir_.File(name)) && station.HeldElsewhere()) {
        ++refusals;
      }
    }
    return 0;
  });
  const bool packed = RunPacker(dir_.Path()).packed;
  platform::SetFileFaultHook(nullptr);
  EXPECT_TRUE(packed);
  EXPECT_EQ(renames, 3);
  EXPECT_EQ(refusals, 2 + 2 + 1);  // Temp.DBF is gone by the third rename
  StationLock station;
  EXPECT_TRUE(station.HoldShared(dir_.File("D3.DBF")));  // let go at the end
}

// States that a crash in the commit leaves, made by hand from an original pair and
// its packed pair: the next run puts the right pair in place, says which way, and packs.
struct InterruptedCommitCase {
  const char* name;
  const char* table;       // which D3.DBF: "old" or "new"
  bool memo_renamed;       // D3.DBT has become D3.BAK
  bool new_memo_renamed;   // Temp.DBT has become D3.DBT
  std::string_view line;   // what the run says, or empty
};

void PrintTo(const InterruptedCommitCase& state, std::ostream* out) { *out << state.name; }

class InterruptedCommitTest : public MendedFaultsTest, public ::testing::WithParamInterface<InterruptedCommitCase> {};

TEST_P(InterruptedCommitTest, NextRunPutsTheRightPairInPlace) {
  const InterruptedCommitCase& state = GetParam();
  ScratchDirectory original;
  ScratchDirectory packed;
  WriteCallFiles(original.Path(), {{"ADAMS", "memo of Adams", ' ', MemoReference::kGrown},
                                   {"BAKER", "memo of Baker", '*'},
                                   {"CLARK", "memo of Clark"}});
  CopyDirectoryFiles(original.Path(), packed.Path());
  ASSERT_TRUE(RunPacker(packed.Path()).packed);

  const bool new_table = std::string(state.table) == "new";
  WriteFileBytes(dir_.File("D3.DBF"), FileBytes((new_table ? packed : original).File("D3.DBF")));
  if (!new_table) WriteFileBytes(dir_.File("Temp.DBF"), FileBytes(packed.File("D3.DBF")));
  WriteFileBytes(dir_.File(state.memo_renamed ? "D3.BAK" : "D3.DBT"), FileBytes(original.File("D3.DBT")));
  WriteFileBytes(dir_.File(state.new_memo_renamed ? "D3.DBT" : "Temp.DBT"), FileBytes(packed.File("D3.DBT")));

  const PackRun run = RunPacker(dir_.Path());
  EXPECT_TRUE(run.packed) << run.lines;
  std::string expected = StartLines();
  if (!state.line.empty()) expected += std::string(state.line) + "\n";
  EXPECT_EQ(run.lines.substr(0, expected.size()), expected);
  EXPECT_EQ(TakeSnapshot(dir_.Path()), TakeSnapshot(packed.Path()));
  EXPECT_EQ(LiveContent(dir_.Path()), LiveContent(original.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    States, InterruptedCommitTest,
    ::testing::Values(InterruptedCommitCase{"BeforeTheFirstRename", "old", false, false, ""},
                      InterruptedCommitCase{"AfterTheFirstRename", "old", true, false, kRolledBackLine},
                      InterruptedCommitCase{"AfterTheSecondRename", "new", true, false, kRolledForwardLine},
                      InterruptedCommitCase{"AfterTheThirdRename", "new", true, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MendedFaultsTest, RollForwardWithoutTheNewMemoFileTouchesNothing) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}});
  std::filesystem::rename(dir_.File("D3.DBT"), dir_.File("D3.BAK"));
  const Snapshot before = TakeSnapshot(dir_.Path());
  const PackRun run = RunPacker(dir_.Path());
  EXPECT_FALSE(run.packed);
  EXPECT_EQ(run.lines, StartLines() + BoxLines(" Error #  2.", kRecoveryTrouble));
  EXPECT_EQ(TakeSnapshot(dir_.Path()), before);
}

TEST_F(MendedFaultsTest, TooLittleMemoryGivesTheFourLinesAndFails) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}});
  const Snapshot before = TakeSnapshot(dir_.Path());
  platform::SetHeapBudget(4095);
  const PackRun refused = RunPacker(dir_.Path());
  const Snapshot after_refusal = TakeSnapshot(dir_.Path());
  platform::SetHeapBudget(4096);  // exactly the memo buffer is enough
  const PackRun enough = RunPacker(dir_.Path());
  platform::ClearHeapBudget();
  EXPECT_FALSE(refused.packed);
  EXPECT_EQ(refused.lines, "\a\nNot enough memory to run program.\n\a\nPress any key.\n");
  EXPECT_EQ(after_refusal, before);
  EXPECT_TRUE(enough.packed) << enough.lines;
}

// The program itself, with its output redirected: plain lines, the shell lines and
// its exit status.
TEST_F(MendedFaultsTest, ProgramExitsWithZeroAfterSuccessAndOneAfterFailure) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
  const size_t memo_before = FileBytes(dir_.File("D3.DBT")).size();
  ProgramRun run = RunPackProgram(dir_.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, SuccessLines(2) + "d3pack: 1 call kept, 1 removed; D3.DBT " + std::to_string(memo_before) +
                         " -> " + std::to_string(FileBytes(dir_.File("D3.DBT")).size()) + " bytes\n");
  EXPECT_EQ(run.err, "");

  std::filesystem::remove(dir_.File("D3.DBT"));
  run = RunPackProgram(dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, StartLines() + BoxLines(" Error #  2.", kOpenProblem));
  EXPECT_EQ(run.err, "d3pack: D3.DBT: No such file or directory\n");
}

}  // namespace
