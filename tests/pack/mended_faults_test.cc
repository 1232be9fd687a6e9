// The faults of the old packer that this one mends: records that are neither live nor
// deleted, references that name no memo, memos that cannot be read, an interrupted
// commit, stations at work, the exit status and the memory test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "calls/memo_buffer.h"
#include "calls/station_lock.h"
#include "pack/pack_texts.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/test_file_env.h"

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
  WriteCallFiles(dir_.Path(),
                 {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '#'}, {"CLARK", "memo of Clark"}});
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
  const std::string baker_reference = ReadStoredCalls(dir_.Path())[1].memo_field;
  ASSERT_TRUE(RunPacker(dir_.Path()).packed);
  const std::vector<StoredCall> calls = ReadStoredCalls(dir_.Path());
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].memo_field, baker_reference);
  EXPECT_EQ(calls[2].memo, "memo of Clark");
  EXPECT_EQ(calls[2].memo_field, "         2");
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
  const std::string old_reference = ReadStoredCalls(dir_.Path())[1].memo_field;
  const PackRun run = RunPacker(dir_.Path());
  ASSERT_TRUE(run.packed);
  const std::vector<StoredCall> calls = ReadStoredCalls(dir_.Path());
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "BAKER");
  EXPECT_EQ(calls[1].memo_field, std::string(10, ' '));
  EXPECT_EQ(calls[2].memo, "c");
  EXPECT_EQ(calls[2].memo_field, "         2");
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
    size_t cut;     // bytes taken off the end of the file
    uint8_t count;  // written into the header, 0 for as it is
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

void PutCount(std::string& table, int32_t count) {
  const auto bits = static_cast<uint32_t>(count);
  for (int i = 0; i < 4; ++i) table[4 + i] = static_cast<char>(bits >> (8 * i));
}

// A count the file cannot hold (one high byte flipped puts 4.8 million call records
// past 2^31 - 1 bytes; the sign bit makes it negative), or one below the whole records
// in the file: the pack keeps every whole record present, with its memo, and says how
// many the header counted.
TEST_F(MendedFaultsTest, RecordCountNotMatchingTheRecordsIsRepairedToTheWholeRecords) {
  const struct {
    const char* rule;
    int32_t count;
  } cases[] = {
      {"one high byte flipped", 0x004A0003},
      {"negative", static_cast<int32_t>(0x80000003u)},
      {"two of three counted", 2},
      {"one of three counted", 1},
      {"none counted", 0},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteCallFiles(dir.Path(), {{"ADAMS", "a"}, {"BAKER", "b", '*'}, {"CLARK", "c"}});
    std::string table = FileBytes(dir.File("D3.DBF"));
    PutCount(table, c.count);
    WriteFileBytes(dir.File("D3.DBF"), table);

    const PackRun run = RunPacker(dir.Path());
    ASSERT_TRUE(run.packed) << c.rule << "\n" << run.lines;
    EXPECT_EQ(run.errors, "d3pack: " + dir.File("D3.DBF") + ": the header counted " + std::to_string(c.count) +
                              (c.count == 1 ? " record" : " records") + ", the file holds 3: the pack keeps the 3\n")
        << c.rule;
    EXPECT_EQ(run.summary.substr(0, 36), "d3pack: 2 calls kept, 1 removed; D3.") << c.rule;
    const std::vector<StoredCall> calls = ReadStoredCalls(dir.Path());
    ASSERT_EQ(calls.size(), 2u) << c.rule;
    EXPECT_EQ(calls[0].Trimmed(kCallerField), "ADAMS") << c.rule;
    EXPECT_EQ(calls[0].memo, "a") << c.rule;
    EXPECT_EQ(calls[1].Trimmed(kCallerField), "CLARK") << c.rule;
    EXPECT_EQ(calls[1].memo, "c") << c.rule;
  }
}

// As the call log refuses it: a directory that ends before its first field.
TEST_F(MendedFaultsTest, TableWithoutFieldsIsRefusedAtOpen) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "a"}});
  std::string table = FileBytes(dir_.File("D3.DBF"));
  table[32] = '\x0d';
  WriteFileBytes(dir_.File("D3.DBF"), table);
  const Snapshot before = TakeSnapshot(dir_.Path());
  const PackRun run = RunPacker(dir_.Path());
  EXPECT_FALSE(run.packed);
  EXPECT_EQ(run.lines, StartLines() + BoxLines(" Error #530.", kOpenProblem));
  EXPECT_EQ(run.errors, "d3pack: " + dir_.File("D3.DBF") + ": the field directory holds no fields (error 530)\n");
  EXPECT_EQ(TakeSnapshot(dir_.Path()), before);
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

// A memo file whose NextBlock names no block a memo could go to: the packed file
// counts its own blocks, and the shell is told what was mended.
TEST_F(MendedFaultsTest, DamagedNextBlockIsRepairedAndNamed) {
  const struct {
    const char* rule;
    uint32_t next_block;  // NextBlock's four bytes are unsigned
    bool named;
  } cases[] = {
      {"block 0, where NextBlock itself lives", 0, true},
      {"the bytes of -5, far past the end", static_cast<uint32_t>(-5), true},
      {"past the end of the file", 1000, true},
      {"a whole-block memo's unwritten block and a lost memo past the end", 4 + 1 + 8, false},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteCallFiles(dir.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", std::string(600, 'b')}});
    std::string memo = FileBytes(dir.File("D3.DBT"));
    ASSERT_EQ((memo.size() + 511) / 512, 4u) << c.rule;  // block 0, one block, two blocks
    for (int i = 0; i < 4; ++i) memo[i] = static_cast<char>(c.next_block >> (8 * i));
    WriteFileBytes(dir.File("D3.DBT"), memo);
    const PackRun run = RunPacker(dir.Path());
    ASSERT_TRUE(run.packed) << c.rule;
    const std::string line = "d3pack: " + dir.File("D3.DBT") + ": the header names block " +
                             std::to_string(c.next_block) +
                             " as the next free one, the file has 4 blocks: the packed file counts its own\n";
    EXPECT_EQ(run.errors, c.named ? line : "") << c.rule;
    const std::vector<StoredCall> calls = ReadStoredCalls(dir.Path());
    ASSERT_EQ(calls.size(), 2u) << c.rule;
    EXPECT_EQ(calls[0].memo, "memo of Adams") << c.rule;
    EXPECT_EQ(calls[1].memo, std::string(600, 'b')) << c.rule;
    EXPECT_EQ(static_cast<uint8_t>(FileBytes(dir.File("D3.DBT"))[0]), 4) << c.rule;
  }
}

// Call files that are no regular files (a link to a device, a FIFO) are refused by
// name and never replaced; a link to a regular file is a call file like any other.
TEST_F(MendedFaultsTest, CallFileThatIsNoRegularFileIsRefusedAndKept) {
  const struct {
    const char* rule;
    const char* name;
    const char* link_to;  // null: a FIFO
  } cases[] = {
      {"the memo file a link to /dev/zero", "D3.DBT", "/dev/zero"},
      {"the memo file a FIFO", "D3.DBT", nullptr},
      {"the table a link to /dev/null", "D3.DBF", "/dev/null"},
      {"the table a FIFO", "D3.DBF", nullptr},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteCallFiles(dir.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
    const std::string spoiled = dir.File(c.name);
    const std::string other = dir.File(std::string(c.name) == "D3.DBT" ? "D3.DBF" : "D3.DBT");
    const std::string other_bytes = FileBytes(other);
    std::filesystem::remove(spoiled);
    if (c.link_to != nullptr) {
      std::filesystem::create_symlink(c.link_to, spoiled);
    } else {
      ASSERT_EQ(::mkfifo(spoiled.c_str(), 0600), 0) << c.rule;
    }
    const ProgramRun run = RunPackProgram(dir.Path());
    EXPECT_EQ(run.status, 1) << c.rule;
    EXPECT_EQ(run.err, "d3pack: " + std::string(c.name) + ": not a regular file\n") << c.rule;
    if (c.link_to != nullptr) {
      ASSERT_TRUE(std::filesystem::is_symlink(spoiled)) << c.rule;
      EXPECT_EQ(std::filesystem::read_symlink(spoiled), c.link_to) << c.rule;
    } else {
      EXPECT_TRUE(std::filesystem::is_fifo(spoiled)) << c.rule;
    }
    EXPECT_EQ(FileBytes(other), other_bytes) << c.rule;
    EXPECT_FALSE(AnyLeftover(dir.Path())) << c.rule;
  }

  // A link to a regular file elsewhere packs.
  ScratchDirectory elsewhere;
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
  std::filesystem::rename(dir_.File("D3.DBT"), elsewhere.File("D3.DBT"));
  std::filesystem::create_symlink(elsewhere.File("D3.DBT"), dir_.File("D3.DBT"));
  const ProgramRun run = RunPackProgram(dir_.Path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadStoredCalls(dir_.Path()).size(), 1u);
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
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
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
  test_support::SetTestFaultHook(nullptr);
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
  const char* table;      // which D3.DBF: "old" or "new"
  bool memo_renamed;      // D3.DBT has become D3.BAK
  bool new_memo_renamed;  // Temp.DBT has become D3.DBT
  std::string_view line;  // what the run says, or empty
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
  platform::SetHeapBudget(kMemoBufferSize - 1);
  const PackRun refused = RunPacker(dir_.Path());
  const Snapshot after_refusal = TakeSnapshot(dir_.Path());
  platform::SetHeapBudget(kMemoBufferSize);  // exactly the memo buffer is enough
  const PackRun enough = RunPacker(dir_.Path());
  platform::ClearHeapBudget();
  EXPECT_FALSE(refused.packed);
  EXPECT_EQ(refused.lines, "\a\nNot enough memory to run program.\n\a\nPress any key.\n");
  EXPECT_EQ(after_refusal, before);
  EXPECT_TRUE(enough.packed) << enough.lines;
}

// The program itself, with its output redirected: no screen and no plain lines, the
// summary alone on standard output, the failure alone on standard error, and its
// exit status.
TEST_F(MendedFaultsTest, ProgramExitsWithZeroAfterSuccessAndOneAfterFailure) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
  const size_t memo_before = FileBytes(dir_.File("D3.DBT")).size();
  ProgramRun run = RunPackProgram(dir_.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "d3pack: 1 call kept, 1 removed; D3.DBT " + std::to_string(memo_before) + " -> " +
                         std::to_string(FileBytes(dir_.File("D3.DBT")).size()) + " bytes\n");
  EXPECT_EQ(run.err, "");

  std::filesystem::remove(dir_.File("D3.DBT"));
  run = RunPackProgram(dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "d3pack: D3.DBT: No such file or directory\n");
}

}  // namespace
