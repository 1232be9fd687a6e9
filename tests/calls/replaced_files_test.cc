// Call files replaced by renames while a station has them open, as a pack on a machine
// whose locks this one cannot see puts its new pair in place: the next store goes to
// the files now at the paths (or fails), never into the pair renamed away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "store_fixture.h"

namespace store_test {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Replacement {
  kCopy,      // the same bytes in new files (a pack that changed nothing)
  kOther,     // another pair: its record 1 is another call
  kMemoAway,  // D3.DBT renamed away, D3.DBF not yet replaced (a commit under way)
};
enum class Store { kAppend, kRevise, kDelete };

struct ReplacedCase {
  const char* name;
  Replacement replacement;
  Store store;
  StoreOutcome::Kind kind;
  std::vector<std::string> callers;  // D3.DBF's after the store
  std::string problem;               // record 1's after the store
};
void PrintTo(const ReplacedCase& c, std::ostream* out) { *out << c.name; }

class ReplacedFilesTest : public ::testing::TestWithParam<std::tuple<ReplacedCase, bool>> {
 protected:
  // Moves `from`'s pair into `dir` in place of the open one, which is kept as Old.DBF
  // and Old.DBT.
  void RenameInPlace(const TempDir& from, bool table_too) {
    std::filesystem::rename(dir_.Dbt(), dir_.path() / "Old.DBT");
    if (!table_too) return;
    std::filesystem::rename(dir_.Dbf(), dir_.path() / "Old.DBF");
    std::filesystem::rename(from.Dbf(), dir_.Dbf());
    std::filesystem::rename(from.Dbt(), dir_.Dbt());
  }
  TempDir dir_;
};

TEST_P(ReplacedFilesTest, StoreGoesToTheFilesAtThePaths) {
  const auto& [c, network] = GetParam();
  MakeCallFiles(dir_);
  Station station(dir_, network);
  station.Open();
  ASSERT_EQ(station.AppendNewCall("ADAMS", "memo of Adams").kind, StoreOutcome::kStored);
  ASSERT_EQ(station.AppendNewCall("BAKER", "memo of Baker").kind, StoreOutcome::kStored);
  const CallEntry revision = station.LoadForRevision(1);
  const std::string old_table = Bytes(dir_.Dbf()), old_memo = Bytes(dir_.Dbt());

  TempDir packed;
  if (c.replacement == Replacement::kOther) {
    MakeCallFiles(packed);
    Station packer(packed);
    packer.Open();
    ASSERT_EQ(packer.AppendNewCall("CLARK", "memo of Clark").kind, StoreOutcome::kStored);
    ASSERT_EQ(packer.store.Close(), kOk);
  } else {
    std::filesystem::copy_file(dir_.Dbf(), packed.Dbf());
    std::filesystem::copy_file(dir_.Dbt(), packed.Dbt());
  }
  RenameInPlace(packed, c.replacement != Replacement::kMemoAway);

  StoreOutcome outcome;
  switch (c.store) {
    case Store::kAppend: outcome = station.AppendNewCall("DAVIS", "memo of Davis"); break;
    case Store::kRevise: outcome = station.Revise(revision, "My revision", "memo of Adams"); break;
    case Store::kDelete: outcome = station.store.Delete(1, revision.revision->loaded); break;
  }
  EXPECT_EQ(outcome.kind, c.kind);
  const std::string kept_table =
      c.replacement == Replacement::kMemoAway ? dir_.Dbf() : (dir_.path() / "Old.DBF").string();
  EXPECT_TRUE(Bytes(kept_table) == old_table) << "the table renamed away was written";
  EXPECT_TRUE(Bytes((dir_.path() / "Old.DBT").string()) == old_memo) << "the memo file renamed away was written";
  if (c.replacement == Replacement::kMemoAway) return;

  ASSERT_EQ(station.store.Close(), kOk);
  const std::vector<StoredCall> calls = ReadAllCalls(dir_);
  std::vector<std::string> callers;
  for (const StoredCall& call : calls) callers.push_back(call.Trimmed(kCallerField));
  EXPECT_EQ(callers, c.callers);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].Trimmed(kProblemField), c.problem);
  EXPECT_FALSE(calls[0].deleted);
  if (c.store == Store::kAppend) {
    EXPECT_EQ(calls.back().memo, "memo of Davis");
  }
}

// The first store of a run waits at the gate for the first full look at the stations
// file: a pack that puts its pair in place meanwhile is caught too.
TEST(ReplacedFilesGateTest, PairPutInPlaceWhileTheStoreWaitsAtTheGate) {
  TempDir dir, packed;
  MakeCallFiles(dir);
  MakeCallFiles(packed);
  Station station(dir, true);
  station.Open();
  ASSERT_EQ(station.AppendNewCall("ADAMS", "memo of Adams").kind, StoreOutcome::kStored);
  const std::string old_table = Bytes(dir.Dbf());
  station.store.GateStores([&]() -> std::optional<StepFailure> {
    if (std::filesystem::exists(packed.Dbf())) {
      std::filesystem::rename(dir.Dbf(), dir.path() / "Old.DBF");
      std::filesystem::rename(packed.Dbf(), dir.Dbf());
      std::filesystem::rename(packed.Dbt(), dir.Dbt());
    }
    return std::nullopt;
  });
  EXPECT_EQ(station.AppendNewCall("DAVIS", "memo of Davis").kind, StoreOutcome::kStored);
  ASSERT_EQ(station.store.Close(), kOk);
  EXPECT_TRUE(Bytes((dir.path() / "Old.DBF").string()) == old_table);
  const std::vector<StoredCall> calls = ReadAllCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "DAVIS");
  EXPECT_EQ(calls[0].memo, "memo of Davis");
}

// A refresh (find's and browse's, in network mode) after a pack elsewhere put another
// pair in place reads both new files: never the old table's records with the new memo
// file's memos.
TEST(ReplacedFilesRefreshTest, RefreshReadsTheNewPairWhole) {
  TempDir dir, packed;
  MakeCallFiles(dir);
  MakeCallFiles(packed);
  Station station(dir, true);
  station.Open();
  ASSERT_EQ(station.AppendNewCall("ADAMS", "memo of Adams").kind, StoreOutcome::kStored);
  ASSERT_EQ(station.AppendNewCall("BAKER", "memo of Baker").kind, StoreOutcome::kStored);
  {
    Station packer(packed);
    packer.Open();
    ASSERT_EQ(packer.AppendNewCall("CLARK", std::string(3000, 'c')).kind, StoreOutcome::kStored);
    ASSERT_EQ(packer.store.Close(), kOk);
  }
  std::filesystem::rename(dir.Dbf(), dir.path() / "Old.DBF");
  std::filesystem::rename(dir.Dbt(), dir.path() / "Old.DBT");
  std::filesystem::rename(packed.Dbf(), dir.Dbf());
  std::filesystem::rename(packed.Dbt(), dir.Dbt());

  ASSERT_FALSE(station.store.Refresh());
  EXPECT_EQ(station.store.RecordCount(), 1);
  const LoadedCall call = station.store.Load(1);
  ASSERT_TRUE(call.Live());
  EXPECT_EQ(call.values[kCallerField].substr(0, 6), "CLARK ");
  MemoBuffer memo{};
  ASSERT_FALSE(station.store.LoadMemo(call.values[kMemoField], memo));
  EXPECT_EQ(MemoTextLength(memo), 3000);
}

const ReplacedCase kCases[] = {
    {"NewCallGoesToTheNewPair",
     Replacement::kOther,
     Store::kAppend,
     StoreOutcome::kStored,
     {"CLARK", "DAVIS"},
     "Problem of CLARK"},
    {"RevisionOfAMovedRecordIsRefused",
     Replacement::kOther,
     Store::kRevise,
     StoreOutcome::kRefused,
     {"CLARK"},
     "Problem of CLARK"},
    {"DeletionOfAMovedRecordIsRefused",
     Replacement::kOther,
     Store::kDelete,
     StoreOutcome::kRefused,
     {"CLARK"},
     "Problem of CLARK"},
    {"RevisionOfAnUnchangedRecordGoesToTheNewPair",
     Replacement::kCopy,
     Store::kRevise,
     StoreOutcome::kStored,
     {"ADAMS", "BAKER"},
     "My revision"},
    {"StoreWhileTheMemoFileIsAwayFails", Replacement::kMemoAway, Store::kAppend, StoreOutcome::kFailed, {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Renamed, ReplacedFilesTest, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Network" : "Alone");
                         });

}  // namespace
}  // namespace store_test
