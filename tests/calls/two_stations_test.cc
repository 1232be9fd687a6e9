// Two stations in network mode on one table: in one process taking turns, and in two
// processes at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "calls/region_locks.h"
#include "platform/child_process.h"
#include "store_fixture.h"

namespace store_test {
namespace {

// Each call's memo names its caller and has a length of its own (up to three blocks).
std::string MemoFor(const std::string& caller, int index) {
  std::string memo;
  const size_t length = 20 + static_cast<size_t>(index * 137 % 1400);
  while (memo.size() < length) memo += caller + " called.\r\n";
  memo.resize(length);
  return memo;
}

std::string CallerName(std::string_view station, int index) {
  return std::string(station) + "-" + std::to_string(index);
}

// Every expected call is there once, with its own memo, and no two memos share a block.
void ExpectEveryCallWithItsOwnMemo(const TempDir& dir, const std::vector<std::string>& stations, int calls_each) {
  const std::vector<StoredCall> calls = ReadAllCalls(dir);
  ASSERT_EQ(calls.size(), stations.size() * calls_each);
  std::set<std::string> expected, seen;
  for (const std::string& station : stations) {
    for (int i = 0; i < calls_each; ++i) expected.insert(CallerName(station, i));
  }
  std::vector<std::pair<int32_t, int32_t>> block_ranges;  // [first, end) of each memo
  for (const StoredCall& call : calls) {
    SCOPED_TRACE(call.Trimmed(kCallerField));
    EXPECT_TRUE(seen.insert(call.Trimmed(kCallerField)).second) << "stored twice";
    const int index = std::stoi(call.Trimmed(kCallerField).substr(call.Trimmed(kCallerField).find('-') + 1));
    EXPECT_EQ(call.memo, MemoFor(call.Trimmed(kCallerField), index));
    const int32_t bytes = static_cast<int32_t>(call.memo.size()) + 1;  // and its byte 26
    block_ranges.emplace_back(call.memo_block, call.memo_block + bytes / kMemoBlockSize + 1);
  }
  EXPECT_EQ(seen, expected);
  std::sort(block_ranges.begin(), block_ranges.end());
  for (size_t i = 1; i < block_ranges.size(); ++i) {
    EXPECT_LE(block_ranges[i - 1].second, block_ranges[i].first) << "memos overlap at block " << block_ranges[i].first;
  }
}

void AppendCalls(Station& station, std::string_view name, int first, int count, int32_t* last_rec_no = nullptr) {
  for (int i = first; i < first + count; ++i) {
    const std::string caller = CallerName(name, i);
    const StoreOutcome outcome = station.AppendNewCall(caller, MemoFor(caller, i));
    ASSERT_EQ(outcome.kind, StoreOutcome::kStored) << caller << ": " << StepBoxText(outcome.failure);
    if (last_rec_no) *last_rec_no = outcome.rec_no;
  }
}

TEST(TwoStationsTest, LocksOfOneStationExcludeTheOther) {
  TempDir dir;
  MakeCallFiles(dir);
  Station first(dir, true), second(dir, true);
  first.Open();
  second.Open();
  ASSERT_EQ(LockMemoFile(*first.store.MemoFile(), kLockTry), kOk);
  ASSERT_EQ(LockTableHeader(*first.store.Table(), kLockTry), kOk);
  EXPECT_EQ(LockMemoFile(*second.store.MemoFile(), kLockTry), kLockHeld);
  EXPECT_EQ(LockTableHeader(*second.store.Table(), kLockTry), kLockHeld);
  ASSERT_EQ(LockMemoFile(*first.store.MemoFile(), kLockRelease), kOk);
  ASSERT_EQ(LockTableHeader(*first.store.Table(), kLockRelease), kOk);
  EXPECT_EQ(LockMemoFile(*second.store.MemoFile(), kLockTry), kOk);
  EXPECT_EQ(LockMemoFile(*second.store.MemoFile(), kLockRelease), kOk);
}

// The guard of one station's store operation excludes the other station while it
// lives and lets go when it ends.
TEST(TwoStationsTest, RegionLocksGuardExcludesTheOtherStationUntilItEnds) {
  TempDir dir;
  MakeCallFiles(dir);
  Station first(dir, true), second(dir, true);
  first.Open();
  second.Open();
  {
    RegionLocks locks(first.store.MemoFile(), first.store.Table());
    ASSERT_EQ(locks.TakeBoth(), kOk);
    EXPECT_EQ(LockMemoFile(*second.store.MemoFile(), kLockTry), kLockHeld);
    EXPECT_EQ(LockTableHeader(*second.store.Table(), kLockTry), kLockHeld);
  }
  EXPECT_EQ(first.store.MemoFile()->lock_state, 0);
  EXPECT_EQ(first.store.Table()->lock_state, 0);
  ExpectNoLocksHeld(dir, second);
}

TEST(TwoStationsTest, TakingTurnsKeepsEveryCallWithItsOwnMemo) {
  TempDir dir;
  MakeCallFiles(dir);
  Station first(dir, true), second(dir, true);
  first.Open();
  second.Open();
  constexpr int kCallsEach = 15;
  for (int i = 0; i < kCallsEach; ++i) {
    AppendCalls(first, "A", i, 1);
    int32_t rec_no = 0;
    AppendCalls(second, "B", i, 1, &rec_no);
    EXPECT_EQ(rec_no, 2 * (i + 1));  // each sees the other's records
  }
  EXPECT_EQ(first.store.Close(), kOk);
  EXPECT_EQ(second.store.Close(), kOk);
  ExpectEveryCallWithItsOwnMemo(dir, {"A", "B"}, kCallsEach);
}

TEST(TwoStationsTest, SecondRevisionOfOneCallIsRefused) {
  TempDir dir;
  MakeCallFiles(dir);
  Station first(dir, true), second(dir, true);
  first.Open();
  second.Open();
  ASSERT_EQ(first.AppendNewCall("SMITH", "Printer jams").kind, StoreOutcome::kStored);

  const CallEntry first_revision = first.LoadForRevision(1);
  const CallEntry second_revision = second.LoadForRevision(1);
  EXPECT_EQ(first.Revise(first_revision, "Fixed by first", "First memo").kind, StoreOutcome::kStored);
  second.ClearScreen();
  const StoreOutcome refused = second.Revise(second_revision, "Fixed by second", "Second memo, which is longer");
  EXPECT_EQ(refused.kind, StoreOutcome::kRefused);
  EXPECT_EQ(refused.failure.status, kOk);
  ExpectNoLocksHeld(dir, second);
  second.screen.ErrorBox(refused.failure.status, StepBoxText(refused.failure));
  EXPECT_EQ(second.BoxMessage(), " Values Not Saved! Someone Changed Your Record! ");
  EXPECT_EQ(second.BoxText(15, 27, 12), std::string(12, ' '));  // no error number for a refusal

  const std::vector<StoredCall> calls = ReadAllCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kProblemField), "Fixed by first");
  EXPECT_EQ(calls[0].memo, "First memo");
}

// A revision stored after the other station appended, its files kept open since its
// load: its grown memo goes after the other's (NextBlock read again under the lock),
// both calls keep their memos, and the count it shows is the raised one.
TEST(TwoStationsTest, RevisionAfterTheOtherStationsAppendSeesItsMemoAndCount) {
  TempDir dir;
  MakeCallFiles(dir);
  Station first(dir, true), second(dir, true);
  first.Open();
  second.Open();
  ASSERT_EQ(first.AppendNewCall("SMITH", "Printer jams").kind, StoreOutcome::kStored);
  const CallEntry revision = first.LoadForRevision(1);
  ASSERT_EQ(second.AppendNewCall("JONES", "Toner low").kind, StoreOutcome::kStored);
  const std::string grown(1500, 'g');
  const StoreOutcome outcome = first.Revise(revision, "Fixed", grown);
  ASSERT_EQ(outcome.kind, StoreOutcome::kStored);
  EXPECT_EQ(first.store.RecordCount(), 2);

  const std::vector<StoredCall> calls = ReadAllCalls(dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Trimmed(kProblemField), "Fixed");
  EXPECT_EQ(calls[0].memo, grown);
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "JONES");
  EXPECT_EQ(calls[1].memo, "Toner low");
}

// A station whose rewrite failed at its re-read shows its box with no lock held: the
// other station stores meanwhile without waiting for it.
TEST(TwoStationsTest, FailedRewriteDoesNotHoldTheOtherStationThroughItsBox) {
  TempDir dir;
  MakeCallFiles(dir);
  Station a(dir, true), b(dir, true);
  a.Open();
  b.Open();
  ASSERT_EQ(a.AppendNewCall("SMITH", "Printer jams").kind, StoreOutcome::kStored);
  const CallEntry revision = a.LoadForRevision(1);
  a.ClearScreen();

  StoreOutcome outcome;
  {
    // The re-read is the first read of D3.DBF under the rewrite's header lock, the one
    // lock it takes (the headers are read again under it too).
    int header_locks = 0;
    bool failed = false;
    FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
      if (!EndsWith(path, "D3.DBF")) return 0;
      if (op == platform::FileOp::kLock) ++header_locks;
      if (op != platform::FileOp::kRead || header_locks != 1 || failed) return 0;
      failed = true;
      return kShortRead;
    });
    outcome = a.Revise(revision, "My revision", "My memo");
  }
  ASSERT_EQ(outcome.kind, StoreOutcome::kFailed);
  EXPECT_EQ(outcome.failure.status, kShortRead);
  ASSERT_EQ(StepBoxText(outcome.failure), " - Can`t Re-Get the Record! ");
  EXPECT_FALSE(outcome.written.has_value());

  // A third handle takes both regions at once, without waiting.
  {
    const auto regions = StoreRegions(dir);
    platform::File files[2];
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(platform::OpenFile(regions[i].path, files[i]), 0);
      ASSERT_EQ(platform::LockBytes(files[i], regions[i].offset, regions[i].length, false), 0)
          << regions[i].name << " is still held after the rewrite returned";
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(platform::UnlockBytes(files[i], regions[i].offset, regions[i].length), 0);
      EXPECT_EQ(platform::CloseFile(files[i]), 0);
    }
  }

  // While A's box is up, B appends a call.
  StoreOutcome b_outcome;
  int pauses = 0;
  a.console.on_pause = [&] {
    ++pauses;
    b_outcome = b.AppendNewCall("JONES", "Toner low");
  };
  a.screen.ErrorBox(outcome.failure.status, StepBoxText(outcome.failure));
  a.console.on_pause = nullptr;
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(a.BoxMessage(), " - Can`t Re-Get the Record! ");
  EXPECT_EQ(b_outcome.kind, StoreOutcome::kStored);
  EXPECT_EQ(b_outcome.rec_no, 2);
  EXPECT_EQ(b.console.beeps, 0);

  const std::vector<StoredCall> calls = ReadAllCalls(dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Trimmed(kProblemField), "Problem of SMITH");  // A's revision was not written
  EXPECT_EQ(calls[0].memo, "Printer jams");
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "JONES");
  EXPECT_EQ(calls[1].memo, "Toner low");

  // A stores its revision again, now that the record reads.
  EXPECT_EQ(a.Revise(revision, "My revision", "My memo").kind, StoreOutcome::kStored);
  EXPECT_EQ(ReadAllCalls(dir)[0].Trimmed(kProblemField), "My revision");
}

// One station in a forked process: waits for the start signal, appends its calls and
// answers 0, or the number of the call whose store failed.
int AppendInChild(const TempDir& dir, const std::string& name, int count, platform::StationLink& parent) {
  uint8_t start = 0;
  if (!parent.Receive(start)) return 100;
  Station station(dir, true);
  if (station.store.Open() != kOk) return 101;
  for (int i = 0; i < count; ++i) {
    const std::string caller = CallerName(name, i);
    if (station.AppendNewCall(caller, MemoFor(caller, i)).kind != StoreOutcome::kStored) return 1 + i;
  }
  return station.store.Close() == kOk ? 0 : 102;
}

TEST(TwoStationsTest, TwoProcessesAppendingAtOnceKeepEveryCall) {
  TempDir dir;
  MakeCallFiles(dir);
  constexpr int kCallsEach = 60;
  platform::ChildProcess first, second;
  ASSERT_TRUE(first.Start([&](platform::StationLink& parent) { return AppendInChild(dir, "A", kCallsEach, parent); }));
  ASSERT_TRUE(second.Start([&](platform::StationLink& parent) { return AppendInChild(dir, "B", kCallsEach, parent); }));
  ASSERT_TRUE(first.Link().Send(1));
  ASSERT_TRUE(second.Link().Send(1));
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  ExpectEveryCallWithItsOwnMemo(dir, {"A", "B"}, kCallsEach);
}

}  // namespace
}  // namespace store_test
