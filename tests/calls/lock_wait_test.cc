// A store operation that finds a region held by a station that does not let go: its
// wait polls on the station's clock, its caller is told the time waited, and the
// caller may give up, or the wait ends when the other station lets go.
#include "store_fixture.h"
#include "tests/support/held_region.h"

namespace store_test {
namespace {

using std::chrono::milliseconds;

// Another station holding one region of the call files.
struct OtherStationLock : test_support::HeldRegion {
  explicit OtherStationLock(const LockedRegion& region) : HeldRegion(region.path, region.offset, region.length) {}
};

// One store operation and whether it came through; a failure's box text beside.
struct Attempt {
  bool done = false;
  DbStatus status = kOk;
  std::string box;
};

struct OperationCase {
  const char* name;
  int region;  // of StoreRegions: 0 the memo file, 1 the table header
  std::function<Attempt(Station&, const CallEntry& revision)> run;
  std::string_view box;  // shown when the wait was given up
};

Attempt FromOutcome(const StoreOutcome& outcome) {
  return {outcome.kind == StoreOutcome::kStored, outcome.failure.status, StepBoxText(outcome.failure)};
}
Attempt FromFailure(const std::optional<StepFailure>& failure) {
  if (!failure) return {true, kOk, {}};
  return {false, failure->status, StepBoxText(*failure)};
}

const OperationCase kOperations[] = {
    {"append under a held header", 1,
     [](Station& s, const CallEntry&) { return FromOutcome(s.AppendNewCall("SMITH", "New memo")); },
     " - Can`t Refresh the Database! "},
    {"append under a held memo file", 0,
     [](Station& s, const CallEntry&) { return FromOutcome(s.AppendNewCall("SMITH", "New memo")); },
     " - Can`t Refresh the Database! "},
    {"rewrite under a held header", 1,
     [](Station& s, const CallEntry& revision) { return FromOutcome(s.Revise(revision, "Revised", "Memo")); },
     " - Can`t Refresh the Database! "},
    {"load under a held header", 1,
     [](Station& s, const CallEntry&) {
       const LoadedCall call = s.store.Load(1);
       return Attempt{call.Live(), call.failure ? call.failure->status : DbStatus(kOk),
                      call.failure ? StepBoxText(*call.failure) : std::string{}};
     },
     " - Can`t Get the Record!"},
    {"memo read under a held memo file", 0,
     [](Station& s, const CallEntry& revision) {
       MemoBuffer memo;
       return FromFailure(s.store.LoadMemo(revision.values[kMemoField], memo));
     },
     " - Can`t Get the Memo Field! "},
    {"refresh under a held header", 1, [](Station& s, const CallEntry&) { return FromFailure(s.store.Refresh()); },
     " - Can`t Refresh the Database! "},
};

class LockWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeCallFiles(dir_);
    station_.Open();
    ASSERT_EQ(station_.AppendNewCall("JONES", "First memo").kind, StoreOutcome::kStored);
    revision_ = station_.LoadForRevision(1);
  }
  // Each time the store is told of the wait: the time waited noted, 100 ms passed.
  void Watch(std::function<bool(milliseconds)> answer) {
    LockPatience patience;
    patience.clock = &station_.clock;
    patience.keep_waiting = [this, answer](milliseconds waited) {
      waits_.push_back(waited);
      station_.clock.AdvanceMillis(100);
      return answer(waited);
    };
    patience.ended = [this] { ++ends_; };
    station_.store.WatchLockWaits(patience);
  }

  TempDir dir_;
  Station station_{dir_, true};
  CallEntry revision_;
  std::vector<milliseconds> waits_;
  int ends_ = 0;
};

TEST_F(LockWaitTest, AnOperatorWhoGivesUpEndsTheWaitWithAFailure) {
  for (const OperationCase& operation : kOperations) {
    waits_.clear();
    ends_ = 0;
    Watch([](milliseconds waited) { return waited < milliseconds(500); });
    OtherStationLock other(StoreRegions(dir_)[operation.region]);
    const Attempt attempt = operation.run(station_, revision_);
    EXPECT_FALSE(attempt.done) << operation.name;
    EXPECT_EQ(attempt.status, kLockHeld) << operation.name;
    EXPECT_EQ(attempt.box, operation.box) << operation.name << ": a given-up step shows its box";
    const std::vector<milliseconds> expected = {milliseconds(0),   milliseconds(100), milliseconds(200),
                                                milliseconds(300), milliseconds(400), milliseconds(500)};
    EXPECT_EQ(waits_, expected) << operation.name;
    EXPECT_EQ(ends_, 1) << operation.name;
    other.Release();
    ExpectNoLocksHeld(dir_, station_);
  }
}

TEST_F(LockWaitTest, TheWaitEndsWhenTheOtherStationLetsGo) {
  for (const OperationCase& operation : kOperations) {
    waits_.clear();
    ends_ = 0;
    std::unique_ptr<OtherStationLock> other = std::make_unique<OtherStationLock>(StoreRegions(dir_)[operation.region]);
    Watch([&other](milliseconds waited) {
      if (waited >= milliseconds(300)) other.reset();
      return true;
    });
    const Attempt attempt = operation.run(station_, revision_);
    EXPECT_TRUE(attempt.done) << operation.name << ": " << attempt.status << attempt.box;
    EXPECT_EQ(waits_.size(), 4u) << operation.name;
    EXPECT_EQ(ends_, 1) << operation.name;
    ExpectNoLocksHeld(dir_, station_);
    revision_ = station_.LoadForRevision(1);  // a rewrite changed the record
  }
}

// A deletion takes the header lock alone, with no refresh first: given up, it fails
// as the record's rewrite, and the call stays.
TEST_F(LockWaitTest, ADeletionGivenUpFailsAtTheRecordsRewrite) {
  Watch([](milliseconds waited) { return waited < milliseconds(200); });
  OtherStationLock other(StoreRegions(dir_)[1]);
  const StoreOutcome outcome = station_.store.Delete(1, revision_.revision->loaded);
  EXPECT_EQ(outcome.kind, StoreOutcome::kFailed);
  EXPECT_EQ(outcome.failure.status, kLockHeld);
  EXPECT_EQ(StepBoxText(outcome.failure), " Values Not Re-Saved to DBF! ");
  EXPECT_EQ(waits_.size(), 3u);
  other.Release();
  ExpectNoLocksHeld(dir_, station_);
  EXPECT_FALSE(ReadAllCalls(dir_)[0].deleted);
}

// Every open of the table reads its header under the header lock: at the start and
// after each store. Given up, the open goes on without it.
TEST_F(LockWaitTest, AnOpenOfTheTableWaitsAsTheStoreSays) {
  ASSERT_EQ(station_.store.Close(), kOk);
  Watch([](milliseconds waited) { return waited < milliseconds(200); });
  OtherStationLock other(StoreRegions(dir_)[1]);
  EXPECT_EQ(station_.store.Open(), kOk);
  EXPECT_EQ(waits_, (std::vector<milliseconds>{milliseconds(0), milliseconds(100), milliseconds(200)}));
  EXPECT_EQ(ends_, 1);
  EXPECT_EQ(station_.store.RecordCount(), 1);
}

}  // namespace
}  // namespace store_test
