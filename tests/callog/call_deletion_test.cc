// Del on the call that browse or a find hit shows: " Delete this call?" at the memo
// border, Y marks the record deleted (it stays in the files for the memo packer) and
// browse moves on as onto any deleted record, find goes on with the next hit; N or
// ENTER change nothing; a call another station changed since it was shown is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/locks.h"
#include "find_browse_fixture.h"
#include "platform/files.h"
#include "platform/region_lock.h"
#include "tests/support/test_file_env.h"

namespace callog_test {
namespace {

const std::string kQuestion = " Delete this call? [N] ";
const std::string_view kNoRecords = "ERROR! There are no records to browse!. returning...";

std::string CallerShown(const Station& station) { return TrimRight(MemoryRow(station, 3).substr(10, 24)); }

// A station, in network mode when asked, with its files open on `dir` holding the
// numbered calls 1 to `count`, `deleted` among them marked deleted.
std::unique_ptr<Station> StationOnNumberedCalls(const DataDir& dir, int count, bool network,
                                                const std::vector<int32_t>& deleted = {}) {
  StoreNumberedCalls(dir, count, deleted);
  auto station = std::make_unique<Station>(dir.path(), Day(1994, 3, 8), At(11, 0, 5),
                                           std::map<std::string, std::string>{}, NetworkParameters(network));
  station->Open();
  return station;
}

// Each call as stored: deleted or not, and its values and memo as they were.
void ExpectCallsKept(const DataDir& dir, int count, const std::vector<int32_t>& deleted) {
  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    const StoredCall& call = calls[n - 1];
    const bool marked = std::find(deleted.begin(), deleted.end(), n) != deleted.end();
    EXPECT_EQ(call.deleted, marked) << "record " << n;
    EXPECT_EQ(call.Trimmed(kCallerField), "CALLER " + std::to_string(n));
    EXPECT_EQ(ReadMemoText(dir, call.values[kMemoField]), NumberedMemo(n)) << "record " << n;
  }
}

// Numbered calls 1 to `count` with `deleted_before` marked deleted; the moves from the
// first record that can be shown lead to record `deleted`, and Del and Y then leave
// `shown_after` on the form (0: no record is left to browse).
struct BrowseDeleteCase {
  std::string name;
  bool network;
  int count;
  std::vector<int32_t> deleted_before;
  std::vector<uint16_t> moves;
  int32_t deleted, shown_after;
};
void PrintTo(const BrowseDeleteCase& c, std::ostream* out) { *out << c.name; }

class BrowseDelete : public ::testing::TestWithParam<BrowseDeleteCase> {};

TEST_P(BrowseDelete, MarksTheCallAndMovesOn) {
  const BrowseDeleteCase& c = GetParam();
  DataDir dir;
  const std::unique_ptr<Station> owned = StationOnNumberedCalls(dir, c.count, c.network, c.deleted_before);
  Station& station = *owned;
  for (uint16_t key : c.moves) station.Key(key);
  station.Key(kKeyDel);
  station.Type("y");
  if (c.shown_after != 0) station.Key(kKeyEsc);
  const BrowseResult result = station.program.Browse().Run(false);
  station.Close();
  EXPECT_TRUE(station.console.ScriptDone());
  EXPECT_FALSE(result.chosen);
  if (c.shown_after != 0) {
    EXPECT_EQ(result.last_rec_no, c.shown_after);
    EXPECT_EQ(CallerShown(station), "CALLER " + std::to_string(c.shown_after));
    EXPECT_EQ(MemoryRow(station, 1).substr(66, 12), "ReadRec#   " + std::to_string(c.shown_after));
  } else {
    EXPECT_EQ(MemoryRow(station, 6).substr(12, kNoRecords.size()), kNoRecords);
  }
  std::vector<int32_t> deleted = c.deleted_before;
  deleted.push_back(c.deleted);
  ExpectCallsKept(dir, c.count, deleted);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, BrowseDelete,
    ::testing::Values(BrowseDeleteCase{"InTheMiddleAfterDownGoesOnDown", false, 5, {}, {kKeyDown, kKeyDown}, 3, 4},
                      BrowseDeleteCase{"AfterUpGoesOnUp", false, 5, {}, {kKeyEnd, kKeyUp}, 4, 3},
                      BrowseDeleteCase{"BeforeAnyMoveGoesForward", false, 5, {}, {}, 1, 2},
                      BrowseDeleteCase{"PassesOverDeletedOnesOnTheWay", false, 5, {4}, {kKeyDown, kKeyDown}, 3, 5},
                      BrowseDeleteCase{"TheLastGoingDownTurnsBack", false, 5, {}, {kKeyEnd, kKeyDown}, 5, 4},
                      BrowseDeleteCase{"TheLastRemainingRecordLeavesNone", false, 3, {1, 3}, {}, 2, 0},
                      BrowseDeleteCase{"InNetworkMode", true, 5, {}, {kKeyDown, kKeyDown}, 3, 4}),
    [](const ::testing::TestParamInfo<BrowseDeleteCase>& info) { return info.param.name; });

// N, ENTER (the default answer) and keys that are no answer: the call stays, the
// question's place on the border is drawn again, browse stays on the call.
TEST(BrowseDeleteAnswer, NoOrEnterKeepsTheCall) {
  for (const std::vector<uint16_t>& answer :
       {std::vector<uint16_t>{'n'}, std::vector<uint16_t>{'N'}, std::vector<uint16_t>{kKeyEnter},
        std::vector<uint16_t>{'x', kKeyEsc, 'n'}}) {
    DataDir dir;
    StoreNumberedCalls(dir, 3);
    WatchedStation station(dir);
    station.program.Startup().ChooseColourScheme();
    ASSERT_TRUE(station.program.Startup().OpenCallFiles());
    DrawMemoBorder(station.toolkit, station.program.Scheme().normal_attr);
    station.script.PushKeys({kKeyDown, kKeyDel});  // keys 0 and 1
    for (uint16_t key : answer) station.script.PushKey(key);
    station.script.PushKey(kKeyEsc);
    const BrowseResult result = station.program.Browse().Run(false);
    station.program.Startup().CloseCallFiles();
    const std::string label =
        "answer of " + std::to_string(answer.size()) + " keys, first " + std::to_string(answer[0]);
    EXPECT_TRUE(station.script.ScriptDone()) << label;
    EXPECT_EQ(result.last_rec_no, 2) << label;
    const std::vector<platform::ScreenMemory>& at_keys = station.console.at_keys;
    ASSERT_EQ(at_keys.size(), 3 + answer.size()) << label;
    EXPECT_EQ(at_keys[2].RowText(10).substr(14, kQuestion.size()), kQuestion) << label;
    EXPECT_EQ(at_keys[2].At(10, 15).attr, station.program.Scheme().high_attr) << label;
    // No letter of the border's label stands beside the question while it is asked.
    EXPECT_EQ(at_keys[2].RowText(10).substr(14 + kQuestion.size(), 51 - kQuestion.size()),
              std::string(51 - kQuestion.size(), '\xCD'))
        << label;
    const platform::ScreenMemory& after = at_keys.back();  // at the ESC that leaves
    EXPECT_EQ(after.RowText(10), kMemoBorderRow) << label;
    EXPECT_EQ(TrimRight(after.RowText(3).substr(10, 24)), "CALLER 2") << label;
    ExpectCallsKept(dir, 3, {});
  }
}

// The call changed since it was shown is not deleted: the other station's values stay.
TEST(BrowseDeleteRefused, WhenAnotherStationChangedTheCall) {
  for (bool network : {false, true}) {
    DataDir dir;
    const std::unique_ptr<Station> owned = StationOnNumberedCalls(dir, 3, network);
    Station& station = *owned;
    AtTheNextTextFile([&dir] { ChangeStoredField(dir, 2, kCompanyField, "Other Co"); });  // another station's save
    station.Key(kKeyDown);
    station.Type("fy");  // record 2 changed meanwhile
    station.Key(kKeyDel);
    station.Type("y");
    station.Key(kKeyEsc);
    const BrowseResult result = station.program.Browse().Run(false);
    test_support::SetTestFaultHook({});
    station.Close();
    EXPECT_TRUE(station.console.ScriptDone()) << network;
    EXPECT_EQ(station.console.BeepCount(), 1) << network;  // the refusal's box
    // The record is read again after the refusal: the form shows the other station's change.
    EXPECT_EQ(MemoryRow(station, 3).substr(45, 8), "Other Co") << network;
    EXPECT_EQ(result.last_rec_no, 2) << network;
    const std::vector<StoredCall> calls = ReadCalls(dir);
    ASSERT_EQ(calls.size(), 3u) << network;
    EXPECT_FALSE(calls[1].deleted) << network;
    EXPECT_EQ(calls[1].Trimmed(kCompanyField), "Other Co") << network;
  }
}

// In network mode the deletion byte is written while the station holds the header lock:
// another open of the table cannot take it then. Without /N no lock is taken.
TEST(BrowseDeleteLocks, NetworkModeWritesUnderTheHeaderLock) {
  for (bool network : {false, true}) {
    DataDir dir;
    const std::unique_ptr<Station> owned = StationOnNumberedCalls(dir, 3, network);
    Station& station = *owned;
    auto header_free_at_writes = std::make_shared<std::vector<bool>>();
    auto probing = std::make_shared<bool>(false);
    test_support::SetTestFaultHook(
        [&dir, header_free_at_writes, probing](platform::FileOp op, const std::string& path) -> platform::IoStatus {
          if (op != platform::FileOp::kWrite || !path.ends_with("D3.DBF") || *probing) return 0;
          *probing = true;
          platform::File other;
          EXPECT_EQ(platform::OpenFile(dir.Dbf(), other), 0);
          const bool free = platform::LockBytes(other, kHeaderLockOffset, kHeaderLockLength, false) == 0;
          if (free) (void)platform::UnlockBytes(other, kHeaderLockOffset, kHeaderLockLength);
          (void)platform::CloseFile(other);
          header_free_at_writes->push_back(free);
          *probing = false;
          return 0;
        });
    station.Key(kKeyDel);
    station.Type("y");
    station.Key(kKeyEsc);
    station.program.Browse().Run(false);
    test_support::SetTestFaultHook({});
    station.Close();
    EXPECT_EQ(*header_free_at_writes, std::vector<bool>{!network}) << network;
    EXPECT_TRUE(ReadCalls(dir)[0].deleted) << network;
  }
}

class FindDelete : public ::testing::Test {
 protected:
  FindDelete() : station_(dir_.path(), Day(1994, 3, 8), At(11, 0, 5), WithPrinter(dir_)) {
    StoreNumberedCalls(dir_, 4);
    station_.Open();
    DrawMemoBorder(station_.toolkit, station_.program.Scheme().normal_attr);
    station_.Type("c");
    station_.Type("caller");
    station_.Key(kKeyEnter);
  }
  // A clock step holds the keys after it back from the scan's poll until a hit waits.
  void AtTheNextHit(std::initializer_list<uint16_t> keys) {
    station_.Wait(std::chrono::milliseconds(1));
    station_.console.PushKeys(keys);
  }

  DataDir dir_;
  Station station_;
};

// The hits come newest first: record 3 deleted at its hit, the scan goes on to record 2.
TEST_F(FindDelete, AtAHitMarksTheCallAndTheScanGoesOn) {
  AtTheNextHit({' '});           // record 4
  AtTheNextHit({kKeyDel, 'y'});  // record 3
  AtTheNextHit({'o', kKeyEsc});  // record 2 printed
  const FindResult result = station_.program.Find().Run(false);
  station_.Close();
  EXPECT_TRUE(station_.console.ScriptDone());
  EXPECT_EQ(PrintedRecordNumbers(dir_), std::vector<int32_t>{2});
  EXPECT_EQ(result.last_rec_no, 2);
  EXPECT_FALSE(result.chosen);
  ExpectCallsKept(dir_, 4, {3});
}

TEST_F(FindDelete, NoOrEnterKeepsTheCallAndTheHit) {
  AtTheNextHit({kKeyDel, 'n', 'o'});            // record 4 kept and printed
  AtTheNextHit({kKeyDel, kKeyEnter, kKeyEsc});  // still on record 4: the scan ends
  const FindResult result = station_.program.Find().Run(false);
  station_.Close();
  EXPECT_TRUE(station_.console.ScriptDone());
  EXPECT_EQ(PrintedRecordNumbers(dir_), std::vector<int32_t>{4});
  EXPECT_EQ(result.last_rec_no, 4);
  EXPECT_EQ(MemoryRow(station_, 10), kMemoBorderRow);
  ExpectCallsKept(dir_, 4, {});
}

}  // namespace
}  // namespace callog_test
