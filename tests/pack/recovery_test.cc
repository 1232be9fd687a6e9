// Recovery of an interrupted commit from the files alone. A file system that keeps
// directory changes out of order can leave any mix of the commit's names: each state
// below is made by hand from an old pair and the pair a pack builds from it, and the
// next run must put back a pair that belongs together (the old one unless the packed
// table is proven to be in place), say which it did, and pack; or, where neither pair
// can be proven, refuse and touch nothing. Both kinds of old pair are tried: one never
// packed (no stamps) and one from an earlier pack (stamped).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "calls/call_entry.h"
#include "calls/call_store.h"
#include "calls/call_table_layout.h"
#include "calls/memo_buffer.h"
#include "engine/byte_coding.h"
#include "pack/pack_texts.h"
#include "tests/pack/pack_fixture.h"

namespace {

// Where each file of a state comes from: "old.DBF", "old.DBT", "new.DBF", "new.DBT"
// (the old pair and the pair a pack of it builds), or "junk".
struct StateCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> files;
  std::string_view line;  // what the run says first; kRecoveryRefused: it refuses
};
void PrintTo(const StateCase& state, std::ostream* out) { *out << state.name; }

const StateCase kStates[] = {
    // The two states a commit that did not flush the new names left: only the first
    // rename on the disk, and that rename with Temp.DBT but not Temp.DBF.
    {"OnlyTheFirstRenameReachedTheDisk", {{"D3.DBF", "old.DBF"}, {"D3.BAK", "old.DBT"}}, kRolledBackLine},
    {"TheFirstRenameAndTempDbtReachedTheDisk",
     {{"D3.DBF", "old.DBF"}, {"D3.BAK", "old.DBT"}, {"Temp.DBT", "new.DBT"}},
     kRolledBackLine},
    {"TheFirstRenameAndTempDbfReachedTheDisk",
     {{"D3.DBF", "old.DBF"}, {"D3.BAK", "old.DBT"}, {"Temp.DBF", "new.DBF"}},
     kRolledBackLine},
    {"TheFirstAndThirdRenamesReachedTheDisk",
     {{"D3.DBF", "old.DBF"}, {"D3.DBT", "new.DBT"}, {"D3.BAK", "old.DBT"}, {"Temp.DBF", "new.DBF"}},
     kRolledBackLine},
    {"OnlyTheSecondRenameReachedTheDisk",
     {{"D3.DBF", "new.DBF"}, {"D3.DBT", "old.DBT"}, {"Temp.DBT", "new.DBT"}},
     kRolledForwardLine},
    {"TheFirstTwoRenamesReachedTheDisk",
     {{"D3.DBF", "new.DBF"}, {"D3.BAK", "old.DBT"}, {"Temp.DBT", "new.DBT"}},
     kRolledForwardLine},
    {"EveryRenameButNotTheDelete", {{"D3.DBF", "new.DBF"}, {"D3.DBT", "new.DBT"}, {"D3.BAK", "old.DBT"}}, ""},
    {"TheBuildCutShort",
     {{"D3.DBF", "old.DBF"}, {"D3.DBT", "old.DBT"}, {"Temp.DBF", "new.DBF"}, {"Temp.DBT", "new.DBT"}},
     ""},
    {"LeftoversThatAreNoPack",
     {{"D3.DBF", "old.DBF"}, {"D3.DBT", "old.DBT"}, {"Temp.DBF", "junk"}, {"Temp.DBT", "junk"}, {"D3.BAK", "junk"}},
     ""},
    {"ThePackedTableWithNoMemoFileOfItsOwn", {{"D3.DBF", "new.DBF"}, {"D3.BAK", "old.DBT"}}, kRecoveryRefused},
    {"TheOldTableWithOnlyTheNewMemoFile", {{"D3.DBF", "old.DBF"}, {"Temp.DBT", "new.DBT"}}, kRecoveryRefused},
};

// How the old pair came to be.
enum class OldPair { kNeverPacked, kPackedBefore };
void PrintTo(OldPair pair, std::ostream* out) { *out << (pair == OldPair::kNeverPacked ? "never" : "before"); }

void MarkFirstRecordDeleted(const std::string& table_path) {
  std::string table = FileBytes(table_path);
  const auto header = reinterpret_cast<const uint8_t*>(table.data());
  table[WordFromBytes(std::span<const uint8_t, 2>(header + 8, 2))] = '*';
  WriteFileBytes(table_path, table);
}

class RecoveryTest : public ::testing::TestWithParam<std::tuple<StateCase, OldPair>> {
 protected:
  void SetUp() override {
    WriteCallFiles(old_.Path(), SmallPackTable());
    if (std::get<1>(GetParam()) == OldPair::kPackedBefore) {
      ASSERT_TRUE(RunPacker(old_.Path()).packed);
      MarkFirstRecordDeleted(old_.File("D3.DBF"));  // a station deleted a call since
    }
    CopyDirectoryFiles(old_.Path(), new_.Path());
    ASSERT_TRUE(RunPacker(new_.Path()).packed);
    sources_ = {{"old.DBF", FileBytes(old_.File("D3.DBF"))},
                {"old.DBT", FileBytes(old_.File("D3.DBT"))},
                {"new.DBF", FileBytes(new_.File("D3.DBF"))},
                {"new.DBT", FileBytes(new_.File("D3.DBT"))},
                {"junk", "a file left by something else"}};
  }

  ScratchDirectory old_;
  ScratchDirectory new_;
  ScratchDirectory dir_;
  std::map<std::string, std::string> sources_;
};

TEST_P(RecoveryTest, NextRunPutsBackAPairThatBelongsTogether) {
  const StateCase& state = std::get<0>(GetParam());
  for (const auto& [name, source] : state.files) WriteFileBytes(dir_.File(name), sources_.at(source));
  const Snapshot before = TakeSnapshot(dir_.Path());

  // The program on the same state, quiet and without a screen: the way it went, or
  // its refusal, on standard error alone.
  ScratchDirectory quiet_dir;
  for (const auto& [name, source] : state.files) WriteFileBytes(quiet_dir.File(name), sources_.at(source));
  const ProgramRun quiet = RunPackProgram(quiet_dir.Path(), "--quiet");
  EXPECT_EQ(quiet.out, "");
  if (state.line == kRecoveryRefused) {
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err.rfind("d3pack: " + std::string(kRecoveryRefused), 0), 0u) << quiet.err;
  } else {
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, state.line.empty() ? "" : "d3pack: " + std::string(state.line) + "\n");
  }

  const PackRun run = RunPacker(dir_.Path());
  const std::string title = " Dorven (D3) Memo Packer, ver 1.01 \n";
  if (state.line == kRecoveryRefused) {
    EXPECT_FALSE(run.packed);
    EXPECT_EQ(run.lines, title + " ERROR WITH DBF FILES \n Error #531.\n" + std::string(kRecoveryTrouble) + "\n");
    EXPECT_EQ(run.errors.rfind("d3pack: " + std::string(kRecoveryRefused), 0), 0u) << run.errors;
    EXPECT_EQ(TakeSnapshot(dir_.Path()), before);
    return;
  }
  ASSERT_TRUE(run.packed) << run.lines;
  const std::string said = state.line.empty() ? "" : std::string(state.line) + "\n";
  EXPECT_EQ(run.lines.substr(0, title.size() + said.size()), title + said);
  // Every call of the old pair with its own memo, in the very bytes a pack of it gives.
  EXPECT_EQ(LiveContent(dir_.Path()), LiveContent(old_.Path()));
  EXPECT_EQ(TakeSnapshot(dir_.Path()), TakeSnapshot(new_.Path()));
}

INSTANTIATE_TEST_SUITE_P(States, RecoveryTest,
                         ::testing::Combine(::testing::ValuesIn(kStates),
                                            ::testing::Values(OldPair::kNeverPacked, OldPair::kPackedBefore)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == OldPair::kNeverPacked ? "_NeverPacked" : "_PackedBefore");
                         });

TEST(RecoveryOfAPair, AMemoFileOfAnotherPackIsRefusedEvenWithoutLeftovers) {
  ScratchDirectory dir;
  WriteCallFiles(dir.Path(), SmallPackTable());
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  const std::string earlier_memo = FileBytes(dir.File("D3.DBT"));
  MarkFirstRecordDeleted(dir.File("D3.DBF"));
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  WriteFileBytes(dir.File("D3.DBT"), earlier_memo);  // put back from a copy
  const Snapshot before = TakeSnapshot(dir.Path());
  const PackRun run = RunPacker(dir.Path());
  EXPECT_FALSE(run.packed);
  EXPECT_EQ(run.errors, "d3pack: " + std::string(kRecoveryRefused) + "D3.DBT was built by another pack than D3.DBF\n");
  EXPECT_EQ(TakeSnapshot(dir.Path()), before);
}

// The stamp itself: one for both files of a pack, never an old file's, kept by the
// stores of the stations, and the same bytes when nothing changed since.
TEST(PackStampTest, BothNewFilesCarryOneStampThatStoresKeep) {
  ScratchDirectory dir;
  WriteCallFiles(dir.Path(), SmallPackTable());
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  const std::string first = TableStampBytes(FileBytes(dir.File("D3.DBF")));
  EXPECT_EQ(first.substr(0, 4), "D3PK");
  EXPECT_EQ(MemoStampBytes(FileBytes(dir.File("D3.DBT"))), first);

  // A station stores a call, as dorven /N does: header and block 0 written again.
  CallStore store(CallFiles{dir.File("D3.DBF"), dir.File("D3.DBT"), true});
  ASSERT_EQ(store.Open(), kOk);
  CallEntry entry;
  entry.values[kCallerField] = "NEWCALLER";
  entry.memo = EmptyMemo();
  const std::string_view text = "a memo stored after the pack";
  std::copy(text.begin(), text.end(), entry.memo.begin());
  entry.memo[text.size()] = 26;
  entry.memo[text.size() + 1] = 26;
  ASSERT_EQ(store.Append(entry).kind, StoreOutcome::kStored);
  ASSERT_EQ(store.Close(), kOk);
  EXPECT_EQ(TableStampBytes(FileBytes(dir.File("D3.DBF"))), first);
  EXPECT_EQ(MemoStampBytes(FileBytes(dir.File("D3.DBT"))), first);

  // Packing that pair changes no record (the new memo lies where a pack puts it): the
  // table is the same, and so is the stamp.
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  EXPECT_EQ(TableStampBytes(FileBytes(dir.File("D3.DBF"))), first);

  // A pack that leaves a call out gets a stamp of its own; packing that again changes nothing.
  MarkFirstRecordDeleted(dir.File("D3.DBF"));
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  const Snapshot second = TakeSnapshot(dir.Path());
  const std::string second_stamp = TableStampBytes(second.at("D3.DBF"));
  EXPECT_EQ(second_stamp.substr(0, 4), "D3PK");
  EXPECT_NE(second_stamp, first);
  EXPECT_EQ(MemoStampBytes(second.at("D3.DBT")), second_stamp);
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  EXPECT_EQ(TakeSnapshot(dir.Path()), second);
}

}  // namespace
