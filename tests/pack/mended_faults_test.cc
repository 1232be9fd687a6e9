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

// A blank reference names no memo: it is kept as it is, no memo is made for it, and
// the next record still gets its own memo, not the one read before.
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
                         ::testing::Values(NoMemoCase{"Blank", MemoReference::kBlank}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reference with no memo to copy (no number, the header block, past the end of
// D3.DBT) keeps its record with a blank reference, and the shell is told which.
struct ReferenceWithoutMemoCase {
  const char* name;
  MemoReference reference;
};

void PrintTo(const ReferenceWithoutMemoCase& state, std::ostream* out) { *out << state.name; }

class ReferenceWithoutMemoTest : public MendedFaultsTest,
                                 public ::testing::WithParamInterface<ReferenceWithoutMemoCase> {};

TEST_P(ReferenceWithoutMemoTest, KeepsTheRecordWithABlankReferenceAndNamesIt) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "", ' ', GetParam().reference}, {"CLARK", "c"}});
  const std::string old_reference = ReadStoredCalls(dir_.Path())[1].memo_reference;
  const PackRun run = RunPacker(dir_.Path());
  ASSERT_TRUE(run.packed);
  const std::vector<StoredCall> calls = ReadStoredCalls(dir_.Path());
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].Caller(), "BAKER");
  EXPECT_EQ(calls[1].memo_reference, std::string(10, ' '));
  EXPECT_EQ(calls[2].memo, "c");
  EXPECT_EQ(calls[2].memo_reference, "         2");
  EXPECT_EQ(run.errors, "d3pack: " + dir_.File("D3.DBF") + ": record 2: the memo reference \"" + old_reference +
                            "\" names no memo in D3.DBT: kept without one\n");
}

INSTANTIATE_TEST_SUITE_P(References, ReferenceWithoutMemoTest,
                         ::testing::Values(ReferenceWithoutMemoCase{"NotANumber", MemoReference::kNotANumber},
                                           ReferenceWithoutMemoCase{"PastTheEndOfTheMemoFile", MemoReference::kPastEnd},
                                           ReferenceWithoutMemoCase{"TheHeaderBlock", MemoReference::kHeaderBlock}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MendedFaultsTest, LeftAlignedReferenceCopiesItsMemo) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}});
  std::string table = FileBytes(dir_.File("D3.DBF"));
  const size_t at = table.find("         1");
  ASSERT_NE(at, std::string::npos);
  table.replace(at, 10, "1         ");
  WriteFileBytes(dir_.File("D3.DBF"), table);
  const PackRun run = RunPacker(dir_.Path());
  ASSERT_TRUE(run.packed);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(ReadStoredCalls(dir_.Path())[0].memo, "memo of Adams");
}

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

// The header's count ahead of the records in the file: an append cut short, or worse.
// The pack keeps the whole records present and says what it found; bytes after the
// last record that are not the table's end are named too.
TEST_F(MendedFaultsTest, TableShorterThanItsRecordCountIsPackedWithTheRecordsItHolds) {
  const struct {
    const char* rule;
    size_t cut;    // bytes taken off the end of the file
    uint8_t count; // written into the header, 0 for as it is
  } cases[] = {
      {"the last record cut short", 100, 0},
      {"a count far ahead", 0, 50},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteCallFiles(dir.Path(), {{"ADAMS", "a"}, {"BAKER", "b"}, {"CLARK", "c"}});
    std::string table = FileBytes(dir.File("D3.DBF"));
    const size_t header_length = static_cast<uint8_t>(table[8]) + 256 * static_cast<uint8_t>(table[9]);
    const size_t record_length = static_cast<uint8_t>(table[10]) + 256 * static_cast<uint8_t>(table[11]);
    table.resize(table.size() - c.cut);
    if (c.count != 0) table[4] = static_cast<char>(c.count);
    WriteFileBytes(dir.File("D3.DBF"), table);
    const int32_t counted = static_cast<uint8_t>(table[4]);
    const size_t present = (table.size() - header_length) / record_length;
    const size_t stray = table.size() - header_length - present * record_length;

    const PackRun run = RunPacker(dir.Path());
    ASSERT_TRUE(run.packed) << c.rule;
    std::string errors = "d3pack: " + dir.File("D3.DBF") + ": the header counted " + std::to_string(counted) +
                         " records, the file holds " + std::to_string(present) + ": the pack keeps the " +
                         std::to_string(present) + "\n";
    if (stray != 5) {
      errors += "d3pack: " + dir.File("D3.DBF") + ": " + std::to_string(stray) + " bytes after record " +
                std::to_string(present) + " are not the table's end: left out\n";
    }
    EXPECT_EQ(run.errors, errors) << c.rule;
    EXPECT_EQ(StoredRecordCount(dir.Path()), static_cast<int32_t>(present)) << c.rule;
    const std::vector<StoredCall> calls = ReadStoredCalls(dir.Path());
    ASSERT_EQ(calls.size(), present) << c.rule;
    EXPECT_EQ(calls[0].memo, "a") << c.rule;
    EXPECT_EQ(calls[present - 1].memo, std::string(1, static_cast<char>('a' + present - 1))) << c.rule;
  }
}

TEST_F(MendedFaultsTest, BytesAfterTheLastRecordOtherThanTheTablesEndAreNamed) {
  const struct {
    const char* rule;
    std::string end;  // what follows the last record
    bool named;
  } cases[] = {
      {"an append's five end bytes", std::string(5, '\x1a'), false},
      {"a removal's one end byte", std::string(1, '\x1a'), false},
      {"nothing", "", false},
      {"end bytes and more", std::string(5, '\x1a') + "junk", true},
      {"five bytes that are not end bytes", "abcde", true},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteCallFiles(dir.Path(), {{"ADAMS", "a"}, {"BAKER", "b"}});
    std::string table = FileBytes(dir.File("D3.DBF"));
    table.resize(table.size() - 5);
    table += c.end;
    WriteFileBytes(dir.File("D3.DBF"), table);
    const PackRun run = RunPacker(dir.Path());
    ASSERT_TRUE(run.packed) << c.rule;
    const std::string line = "d3pack: " + dir.File("D3.DBF") + ": " + std::to_string(c.end.size()) +
                             " bytes after record 2 are not the table's end: left out\n";
    EXPECT_EQ(run.errors, c.named ? line : "") << c.rule;
    EXPECT_EQ(ReadStoredCalls(dir.Path()).size(), 2u) << c.rule;
  }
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
