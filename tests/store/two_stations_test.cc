// Two stations in network mode on one table: in one process taking turns, and in two
// processes at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/child_process.h"
#include "store_fixture.h"

namespace store_test {
namespace {

// Each call's memo names its caller and has a length of its own (up to three blocks).
std::string MemoFor(const std::string& caller, int index) {
  std::string memo;
  // Lengths run from 20 to 1419 bytes: index 0 gives 20, index 10 gives 1390, index 11 wraps round
  // to 127. 137 and 1400 share no factor, so a length does not repeat within the first 1400
  // indexes.
  const size_t length = 20 + static_cast<size_t>(index * 137 % 1400);
  while (memo.size() < length) memo += caller + " called.\r\n";
  // Cuts the last repetition short, so the memo has exactly the computed length even when that
  // falls inside a line.
  memo.resize(length);
  return memo;
}

std::string CallerName(std::string_view station, int index) {
  // Index 7 of station A becomes "A-7". The check below takes the index from behind the first '-',
  // so a station name must not contain one.
  return std::string(station) + "-" + std::to_string(index);
}

// Every expected call is there once, with its own memo, and no two memos share a block.
void ExpectEveryCallWithItsOwnMemo(const TempDir& dir, const std::vector<std::string>& stations, int calls_each) {
  const std::vector<StoredCall> calls = ReadAllCalls(dir);
  // The count comes first; with the duplicate check and the comparison of the two sets it leaves
  // no room for a lost, doubled or foreign call.
  ASSERT_EQ(calls.size(), stations.size() * calls_each);
  std::set<std::string> expected, seen;
  for (const std::string& station : stations) {
    for (int i = 0; i < calls_each; ++i) expected.insert(CallerName(station, i));
  }
  std::vector<std::pair<int32_t, int32_t>> block_ranges;  // [first, end) of each memo
  for (const StoredCall& call : calls) {
    SCOPED_TRACE(call.caller);
    EXPECT_TRUE(seen.insert(call.caller).second) << "stored twice";
    const int index = std::stoi(call.caller.substr(call.caller.find('-') + 1));
    EXPECT_EQ(call.memo, MemoFor(call.caller, index));
    const int32_t bytes = static_cast<int32_t>(call.memo.size()) + 1;  // and its byte 26
    // The end is one past the last block. If text and end byte fill a block exactly, the division
    // still adds one, and the range covers the block after it too.
    block_ranges.emplace_back(call.memo_block, call.memo_block + bytes / kMemoBlockSize + 1);
  }
  EXPECT_EQ(seen, expected);
  std::sort(block_ranges.begin(), block_ranges.end());
  // Sorted by first block, so comparing neighbours is enough. Ranges may touch: one ending at 3
  // and the next beginning at 3 share nothing.
  for (size_t i = 1; i < block_ranges.size(); ++i) {
    EXPECT_LE(block_ranges[i - 1].second, block_ranges[i].first) << "memos overlap at block " << block_ranges[i].first;
  }
}

// Starts at index `first`, so a test can append one call at a time and still number its calls
// without gaps.
void AppendCalls(Station& station, std::string_view name, int first, int count) {
  for (int i = first; i < first + count; ++i) {
    const std::string caller = CallerName(name, i);
    station.AppendNewCall(caller, MemoFor(caller, i));
    ASSERT_FALSE(station.store.StoreFailed) << caller << ": " << station.BoxMessage();
  }
}

TEST(TwoStationsTest, LocksOfOneStationExcludeTheOther) {
  TempDir dir;
  MakeCallFiles(dir);
  // Both stations live in one process, so the locks must belong to the open file. Classic POSIX
  // record locks belong to the process and would let the second station through.
  Station first(dir, true), second(dir, true);
  ASSERT_TRUE(first.store.OpenCallFiles());
  ASSERT_TRUE(second.store.OpenCallFiles());
  ASSERT_EQ(LockMemoFile(*first.store.CallMemoFile, LockTry), kOk);
  ASSERT_EQ(LockTableHeader(*first.store.CallTable, LockTry), kOk);
  // kLockHeld is the answer when another station has the lock; a second try through the holder's
  // own handle gives kLockAlreadyHeld.
  EXPECT_EQ(LockMemoFile(*second.store.CallMemoFile, LockTry), kLockHeld);
  EXPECT_EQ(LockTableHeader(*second.store.CallTable, LockTry), kLockHeld);
  ASSERT_EQ(LockMemoFile(*first.store.CallMemoFile, LockRelease), kOk);
  ASSERT_EQ(LockTableHeader(*first.store.CallTable, LockRelease), kOk);
  EXPECT_EQ(LockMemoFile(*second.store.CallMemoFile, LockTry), kOk);
  EXPECT_EQ(LockMemoFile(*second.store.CallMemoFile, LockRelease), kOk);
}

TEST(TwoStationsTest, TakingTurnsKeepsEveryCallWithItsOwnMemo) {
  TempDir dir;
  MakeCallFiles(dir);
  Station first(dir, true), second(dir, true);
  ASSERT_TRUE(first.store.OpenCallFiles());
  ASSERT_TRUE(second.store.OpenCallFiles());
  constexpr int kCallsEach = 15;
  for (int i = 0; i < kCallsEach; ++i) {
    AppendCalls(first, "A", i, 1);
    AppendCalls(second, "B", i, 1);
    // After round i both have appended i + 1 calls: record 2 in the first round, 30 in the last. A
    // station relying on its own old record count would fall short.
    EXPECT_EQ(second.ctx.CurrentRecNo, 2 * (i + 1));  // each sees the other's records
  }
  first.store.CloseCallFiles();
  second.store.CloseCallFiles();
  ExpectEveryCallWithItsOwnMemo(dir, {"A", "B"}, kCallsEach);
}

TEST(TwoStationsTest, SecondRevisionOfOneCallIsRefused) {
  TempDir dir;
  MakeCallFiles(dir);
  Station first(dir, true), second(dir, true);
  ASSERT_TRUE(first.store.OpenCallFiles());
  ASSERT_TRUE(second.store.OpenCallFiles());
  first.AppendNewCall("SMITH", "Printer jams");
  ASSERT_FALSE(first.store.StoreFailed);

  // Both load before either saves, so the second station revises a record that the first one's
  // save has since changed.
  first.LoadForRevision(1);
  second.LoadForRevision(1);
  first.Revise("Fixed by first", "First memo", false);
  EXPECT_FALSE(first.store.StoreFailed);
  second.ClearScreen();
  second.Revise("Fixed by second", "Second memo, which is longer", false);
  EXPECT_TRUE(second.store.StoreFailed);
  EXPECT_EQ(second.BoxMessage(), " Values Not Saved! Someone Changed Your Record! ");
  // The number is 0 because the refusal comes from comparing records and not from a database
  // error.
  EXPECT_EQ(second.Text(15, 27, 12), " Error #  0.");
  ExpectNoLocksHeld(dir, second);

  const std::vector<StoredCall> calls = ReadAllCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].problem, "Fixed by first");
  EXPECT_EQ(calls[0].memo, "First memo");
}

// One station in a forked process: waits for the start signal, appends its calls and
// answers 0, or the number of the call whose store failed.
int AppendInChild(const TempDir& dir, const std::string& name, int count, platform::StationLink& parent) {
  // Results are told apart by number: 100 for no start signal, 101 for files that did not open,
  // 102 for a beep although all stores succeeded. Failed calls answer 1 + i, so `count` has to
  // stay below 100.
  uint8_t start = 0;
  if (!parent.Receive(start)) return 100;
  // Created in the child, after the fork, so each process opens the files for itself and does not
  // share an inherited open file and its locks.
  Station station(dir, true);
  if (!station.store.OpenCallFiles()) return 101;
  for (int i = 0; i < count; ++i) {
    const std::string caller = CallerName(name, i);
    station.AppendNewCall(caller, MemoFor(caller, i));
    if (station.store.StoreFailed) return 1 + i;
  }
  station.store.CloseCallFiles();
  return station.console.beeps == 0 ? 0 : 102;
}

TEST(TwoStationsTest, TwoProcessesAppendingAtOnceKeepEveryCall) {
  TempDir dir;
  MakeCallFiles(dir);
  constexpr int kCallsEach = 60;
  platform::ChildProcess first, second;
  ASSERT_TRUE(first.Start([&](platform::StationLink& parent) { return AppendInChild(dir, "A", kCallsEach, parent); }));
  ASSERT_TRUE(second.Start([&](platform::StationLink& parent) { return AppendInChild(dir, "B", kCallsEach, parent); }));
  // The signals go out only when both children have been started, so starting the second gives the
  // first no head start.
  ASSERT_TRUE(first.Link().Send(1));
  ASSERT_TRUE(second.Link().Send(1));
  // Both children must have ended before the files are read, or calls still being written would be
  // counted as lost.
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  ExpectEveryCallWithItsOwnMemo(dir, {"A", "B"}, kCallsEach);
}

}  // namespace
}  // namespace store_test
