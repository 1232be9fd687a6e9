// A memo file whose NextBlock cannot be right fails every store that appends a memo:
// the store's box names the file, the block and the repair, and the line for standard
// error gives the file's blocks too, once however often the stores fail.
#include <gtest/gtest.h>

#include <fstream>

#include "store_fixture.h"

namespace store_test {
namespace {

// Overwrites only the first four bytes of the memo file, low byte first. Opening with both in and
// out keeps the rest of the file; out alone would truncate it and lose the first memo.
void PutNextBlock(const TempDir& dir, int32_t next_block) {
  std::fstream file(dir.Dbt(), std::ios::binary | std::ios::in | std::ios::out);
  const uint32_t value = static_cast<uint32_t>(next_block);
  // For 9000 (0x2328) the bytes are 28 23 00 00.
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
  file.write(bytes, 4);
}

struct DamageCase {
  const char* name;
  int32_t next_block;
  bool rewrite;
  const char* box;
  const char* note_tail;  // after the memo file's path
};
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class MemoDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(MemoDamageTest, StoreNamesTheDamageAndTheRepair) {
  const DamageCase& c = GetParam();
  TempDir dir;
  MakeCallFiles(dir);
  Station station(dir);
  station.Open();
  ASSERT_EQ(station.AppendNewCall("FIRST", "first memo").kind, StoreOutcome::kStored);  // D3.DBT: 2 blocks
  // The station already has the files open and one good store behind it, so a case passes only if
  // a later store looks at NextBlock in the file again.
  PutNextBlock(dir, c.next_block);
  // The second failure is there to show that repeated damage is noted once: the list below must
  // hold exactly one note.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The revision is loaded afresh for each attempt. Its 12-character memo is longer than the
    // 10-character first one but would still fit one block, and the store must fail all the same.
    const StoreOutcome outcome = c.rewrite ? station.Revise(station.LoadForRevision(1), "Toner", "revised memo")
                                           : station.AppendNewCall("SECOND", "second memo");
    EXPECT_EQ(outcome.kind, StoreOutcome::kFailed);
    EXPECT_EQ(outcome.failure.status, kDamagedMemo);
    EXPECT_EQ(StepBoxText(outcome.failure), c.box);
  }
  std::vector<std::string> notes;
  for (const NextBlockDamage& damage : station.store.DamageFound()) notes.push_back(NextBlockNote(damage));
  EXPECT_EQ(notes, std::vector<std::string>{dir.Dbt() + c.note_tail});
  ASSERT_EQ(station.store.Close(), kOk);
  // Neither failed append may leave a record behind, so only the first call is counted.
  EXPECT_EQ(ReadAllCalls(dir).size(), 1u);
}

// With 2 blocks in the file, 0 is too low because block 0 holds NextBlock itself, and 9000 lies
// far beyond the end.
INSTANTIATE_TEST_SUITE_P(
    NextBlocks, MemoDamageTest,
    ::testing::Values(DamageCase{"ZeroOnAppend", 0, false, " D3.DBT: NextBlock 0 below block 1: d3pack repairs it ",
                                 ": next free block 0 below block 1 (2 blocks): d3pack repairs it"},
                      DamageCase{"PastTheEndOnAppend", 9000, false,
                                 " D3.DBT: NextBlock 9000 past the end: d3pack repairs it ",
                                 ": next free block 9000 past the end of the file (2 blocks): d3pack repairs it"},
                      DamageCase{"PastTheEndOnRevision", 9000, true,
                                 " D3.DBT: NextBlock 9000 past the end: d3pack repairs it ",
                                 ": next free block 9000 past the end of the file (2 blocks): d3pack repairs it"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace store_test
