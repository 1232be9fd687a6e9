// A station that finds the call files held by another station that does not let go:
// after a second the notice stands on row 24 and the clock runs on; ESC gives up, and a
// store given up parks the entry for T and Ctrl-Enter to store once the files are free.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "callog/screens/lock_wait_notice.h"
#include "engine/locks.h"
#include "find_browse_fixture.h"
#include "platform/files.h"
#include "tests/support/held_region.h"
#include "tests/support/test_file_env.h"

namespace callog_test {
namespace {

// Another station holding the table-header lock.
struct HeldHeader : test_support::HeldRegion {
  explicit HeldHeader(const DataDir& dir) : HeldRegion(dir.Dbf(), kHeaderLockOffset, kHeaderLockLength) {}
};

// What the station had presented at each of its tries of a lock on D3.DBF.
struct LockTry {
  platform::FileOp op;  // a lock or an unlock
  int64_t micros;       // the fake clock
  bool notice;          // row 24 shows the notice
  std::string clock_row;
  std::string bar_row;
};

class LockWaitWatcher {
 public:
  explicit LockWaitWatcher(Station& station) {
    test_support::SetTestFaultHook(
        [&station, this](platform::FileOp op, const std::string& path) -> platform::IoStatus {
          if ((op != platform::FileOp::kLock && op != platform::FileOp::kUnlock) || !path.ends_with("D3.DBF")) return 0;
          if (in_hook_) return 0;  // the other station's own let-go
          in_hook_ = true;
          const std::string bar = station.Row(24);
          tries.push_back({op, station.clock.MonotonicMicros(), bar.find(kLockWaitNoticeText) != std::string::npos,
                           station.Row(2), bar});
          if (on_try) on_try();
          in_hook_ = false;
          return 0;
        });
  }
  ~LockWaitWatcher() { test_support::SetTestFaultHook({}); }

  // The tries made while the notice showed.
  std::vector<LockTry> WithNotice() const {
    std::vector<LockTry> shown;
    for (const LockTry& t : tries) {
      if (t.notice) shown.push_back(t);
    }
    return shown;
  }

  std::vector<LockTry> tries;
  std::function<void()> on_try;

 private:
  bool in_hook_ = false;
};

std::unique_ptr<Station> NetworkStation(const DataDir& dir) {
  auto station = std::make_unique<Station>(dir.path(), Day(1994, 3, 8), At(11, 0, 5),
                                           std::map<std::string, std::string>{{"NETNAME", "ANNE"}},
                                           std::vector<std::string>{"/N"});
  station->Open();
  return station;
}

TEST(LockWaitNotice, EscGivesUpTheStoreAndTheParkedEntryIsStoredOnceTheFilesAreFree) {
  DataDir dir;
  const size_t calls_before = ReadCalls(dir).size();
  std::unique_ptr<Station> owned = NetworkStation(dir);
  Station& station = *owned;
  auto other = std::make_unique<HeldHeader>(dir);
  {
    LockWaitWatcher watcher(station);
    station.Type("t");
    station.Type("J. SMITHSON");
    station.Key(kKeyCtrlEnter);
    station.Wait(seconds(3));
    station.Key(kKeyEsc);  // gives up the wait
    station.QuitLosingParked();
    station.program.MainLoop();

    ASSERT_FALSE(watcher.tries.empty());
    const std::vector<LockTry> shown = watcher.WithNotice();
    ASSERT_FALSE(shown.empty()) << "the notice never showed";
    const int64_t first_try = watcher.tries.front().micros;
    EXPECT_GE(shown.front().micros - first_try, 1'000'000) << "the notice showed before a second of waiting";
    EXPECT_EQ(shown.front().bar_row.substr(13, kLockWaitNoticeText.size()), kLockWaitNoticeText);
    std::set<std::string> clock_rows;
    for (const LockTry& t : shown) clock_rows.insert(t.clock_row);
    EXPECT_GE(clock_rows.size(), 2u) << "the clock on row 2 stood still during the wait";
  }
  ASSERT_TRUE(station.program.Parked().has_value()) << "the store given up did not park the entry";
  EXPECT_EQ(TrimRight(station.program.Parked()->values[kCallerField]), "J. SMITHSON");
  EXPECT_EQ(ReadCalls(dir).size(), calls_before);

  other->Release();
  station.Type("t");
  station.SaveAndEnd();
  EXPECT_FALSE(station.program.Parked().has_value());
  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), calls_before + 1) << "stored once";
  EXPECT_EQ(calls.back().Trimmed(kCallerField), "J. SMITHSON");
}

// The other station lets go after two seconds: the wait ends by itself, the entry's bar
// comes back in place of the notice, and the call is stored.
TEST(LockWaitNotice, TheBarComesBackWhenTheOtherStationLetsGo) {
  DataDir dir;
  const size_t calls_before = ReadCalls(dir).size();
  std::unique_ptr<Station> owned = NetworkStation(dir);
  Station& station = *owned;
  HeldHeader other(dir);
  {
    LockWaitWatcher locks(station);
    locks.on_try = [&] {
      if (locks.tries.back().micros - locks.tries.front().micros >= 2'000'000) other.Release();
    };
    station.Type("t");
    station.Type("J. SMITHSON");
    station.Key(kKeyCtrlEnter);
    station.Wait(seconds(5));
    station.Key(kKeyEsc);
    station.program.MainLoop();
    const std::vector<LockTry> shown = locks.WithNotice();
    ASSERT_FALSE(shown.empty()) << "the notice never showed";
    // The first let-go after the wait: the header lock of the refresh taken at last.
    auto after = std::find_if(locks.tries.begin(), locks.tries.end(),
                              [](const LockTry& t) { return t.op == platform::FileOp::kUnlock; });
    ASSERT_NE(after, locks.tries.end());
    EXPECT_FALSE(after->notice);
    EXPECT_NE(after->bar_row.find("Timer <ON >"), std::string::npos) << after->bar_row;
  }
  EXPECT_FALSE(station.program.Parked().has_value());
  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), calls_before + 1);
  EXPECT_EQ(calls.back().Trimmed(kCallerField), "J. SMITHSON");
}

}  // namespace
}  // namespace callog_test
