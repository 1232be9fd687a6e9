// The header lock and the memo file lock: every answer, between two handles of one
// process and between two processes.
#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "engine/lock_wait.h"
#include "platform/child_process.h"
#include "platform/files.h"
#include "tests/engine/engine_fixture.h"

namespace engine_test {
namespace {

using namespace std::chrono_literals;

class LocksTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    table_path_ = MakeSmallTable(1);
    memo_path_ = PathOf("T.DBT");
    ASSERT_EQ(CreateMemoFile(memo_path_), kOk);
  }

  std::string table_path_;
  std::string memo_path_;
};

// Counts the lock tries on one file (the file layer asks its fault hook before each)
// and runs `before_try` with the number of each try before it is made. A waiter whose
// second try comes is in its wait: its first found the region held. What `before_try`
// does then happens while the waiter is still waiting, and the try after it is the
// first that can see it.
class LockTries {
 public:
  LockTries(platform::FileEnv& env, const std::string& path, std::function<void(int try_number)> before_try)
      : env_(env), before_try_(std::move(before_try)) {
    env_.fault_hook = ([this, path](platform::FileOp op, const std::string& at) -> platform::IoStatus {
      if (op == platform::FileOp::kLock && at == path) before_try_(++count_);
      return 0;
    });
  }
  ~LockTries() { env_.fault_hook = {}; }
  LockTries(const LockTries&) = delete;
  LockTries& operator=(const LockTries&) = delete;

  int count() const { return count_; }

 private:
  platform::FileEnv& env_;
  std::function<void(int)> before_try_;
  int count_ = 0;
};

struct LockStep {
  uint8_t mode;
  DbStatus expected;
  uint8_t state_after;
};

TEST_F(LocksTest, ModeZeroFilesAnswerMinusOneAndLockNothing) {
  auto table = Open(table_path_, 0);
  auto memo = OpenMemo(memo_path_, 0);
  for (uint8_t mode : {kLockWait, kLockTry, kLockRelease, kLockTest, uint8_t{7}}) {
    EXPECT_EQ(LockTableHeader(*table, mode), kLockNotApplicable) << int(mode);
    EXPECT_EQ(LockMemoFile(*memo, mode), kLockNotApplicable) << int(mode);
  }
  EXPECT_EQ(table->lock_state, 0);
  EXPECT_EQ(memo->lock_state, 0);
  auto shared_table = Open(table_path_, 1);
  auto shared_memo = OpenMemo(memo_path_, 1);
  EXPECT_EQ(LockTableHeader(*shared_table, kLockTry), kOk);
  EXPECT_EQ(LockMemoFile(*shared_memo, kLockTry), kOk);
}

TEST_F(LocksTest, HeaderLockAnswersInTheirOrder) {
  auto table = Open(table_path_, 1);
  const LockStep steps[] = {
      {kLockRelease, kUnlockWithoutLock, 0},
      {kLockTest, kLockFree, 0},
      {7, kBadLockMode, 0},
      {kLockTry, kOk, kHeaderLockBit},
      {kLockWait, kLockAlreadyHeld, 2},
      {kLockTry, kLockAlreadyHeld, 2},
      {kLockTest, kLockTestWhileHeld, 2},
      {7, kLockTestWhileHeld, 2},
      {kLockRelease, kOk, 0},
      {kLockRelease, kUnlockWithoutLock, 0},
      {kLockWait, kOk, 2},
      {kLockRelease, kOk, 0},
  };
  int step = 0;
  for (const LockStep& s : steps) {
    EXPECT_EQ(LockTableHeader(*table, s.mode), s.expected) << "step " << step;
    EXPECT_EQ(table->lock_state, s.state_after) << "step " << step;
    ++step;
  }
}

TEST_F(LocksTest, MemoLockAnswersInTheirOrder) {
  auto memo = OpenMemo(memo_path_, 2);
  const LockStep steps[] = {
      {kLockRelease, kUnlockWithoutLock, 0},
      {kLockTest, kLockFree, 0},
      {7, kBadLockMode, 0},
      {kLockWait, kOk, kMemoLockBit},
      {kLockTry, kLockAlreadyHeld, 1},
      {kLockTest, kLockAlreadyHeld, 1},
      {7, kLockAlreadyHeld, 1},
      {kLockRelease, kOk, 0},
      {kLockRelease, kUnlockWithoutLock, 0},
  };
  int step = 0;
  for (const LockStep& s : steps) {
    EXPECT_EQ(LockMemoFile(*memo, s.mode), s.expected) << "step " << step;
    EXPECT_EQ(memo->lock_state, s.state_after) << "step " << step;
    ++step;
  }
}

TEST_F(LocksTest, TwoHandlesInOneProcessExcludeEachOther) {
  auto first = Open(table_path_, 1);
  auto second = Open(table_path_, 1);
  auto first_memo = OpenMemo(memo_path_, 1);
  auto second_memo = OpenMemo(memo_path_, 1);

  ASSERT_EQ(LockTableHeader(*first, kLockTry), kOk);
  ASSERT_EQ(LockMemoFile(*first_memo, kLockTry), kOk);
  EXPECT_EQ(LockTableHeader(*second, kLockTry), kLockHeld);
  EXPECT_EQ(LockTableHeader(*second, kLockTest), kLockHeld);
  EXPECT_EQ(LockMemoFile(*second_memo, kLockTry), kLockHeld);
  EXPECT_EQ(LockMemoFile(*second_memo, kLockTest), kLockHeld);
  EXPECT_EQ(second->lock_state, 0);
  EXPECT_EQ(second_memo->lock_state, 0);

  ASSERT_EQ(LockTableHeader(*first, kLockRelease), kOk);
  ASSERT_EQ(LockMemoFile(*first_memo, kLockRelease), kOk);
  EXPECT_EQ(LockTableHeader(*second, kLockTest), kLockFree);
  EXPECT_EQ(LockMemoFile(*second_memo, kLockTest), kLockFree);
  EXPECT_EQ(second->lock_state, 0);
  // The test left the regions unlocked.
  EXPECT_EQ(LockTableHeader(*first, kLockTry), kOk);
  EXPECT_EQ(LockMemoFile(*first_memo, kLockTry), kOk);
}

TEST_F(LocksTest, LockWaitReturnsOnceTheOtherHandleReleases) {
  auto holder = Open(table_path_, 1);
  auto waiter = Open(table_path_, 1);
  ASSERT_EQ(LockTableHeader(*holder, kLockTry), kOk);
  int released_before_try = 0;
  LockTries tries(env_, table_path_, [&](int try_number) {
    if (try_number != 2) return;
    EXPECT_EQ(LockTableHeader(*holder, kLockRelease), kOk);
    released_before_try = try_number;
  });
  EXPECT_EQ(LockTableHeader(*waiter, kLockWait), kOk);
  EXPECT_EQ(released_before_try, 2) << "LockWait returned before it tried again";
  EXPECT_EQ(tries.count(), 2) << "the first try after the holder let go takes the lock";
  EXPECT_EQ(waiter->lock_state, kHeaderLockBit);
  EXPECT_EQ(LockTableHeader(*holder, kLockTry), kLockHeld) << "the waiter holds the region";
}

// A wait polls on the clock of its patience: told the time waited after each try that
// found the region held, it gives up or ends when the holder lets go. The events are
// the waiter's tries, what its patience is told, and the holder letting go.
TEST_F(LocksTest, LockWaitGoesAsItsPatienceSays) {
  struct Case {
    const char* name;
    bool memo;
    bool holder_lets_go;  // after 200 ms; else the patience gives up at 300 ms
    DbStatus expected;
    std::vector<int> waited_millis;
    std::string events;
  };
  const Case cases[] = {
      {"header, given up",
       false,
       false,
       kLockHeld,
       {0, 100, 200, 300},
       "try waited:0 try waited:100 try waited:200 try waited:300"},
      {"header, let go", false, true, kOk, {0, 100, 200}, "try waited:0 try waited:100 try waited:200 let-go try"},
      {"memo file, given up",
       true,
       false,
       kLockHeld,
       {0, 100, 200, 300},
       "try waited:0 try waited:100 try waited:200 try waited:300"},
      {"memo file, let go", true, true, kOk, {0, 100, 200}, "try waited:0 try waited:100 try waited:200 let-go try"},
  };
  for (const Case& c : cases) {
    auto holder = Open(table_path_, 1);
    auto waiter = Open(table_path_, 1);
    auto holder_memo = OpenMemo(memo_path_, 1);
    auto waiter_memo = OpenMemo(memo_path_, 1);
    const LockPatience* given = nullptr;  // the waiter's, while it waits
    auto lock = [&](bool waiting, uint8_t mode) {
      return c.memo ? LockMemoFile(waiting ? *waiter_memo : *holder_memo, mode, waiting ? given : nullptr)
                    : LockTableHeader(waiting ? *waiter : *holder, mode, waiting ? given : nullptr);
    };
    ASSERT_EQ(lock(false, kLockTry), kOk) << c.name;
    platform::FakeClock clock(platform::DosDate{1995, 3, 14}, platform::DosTime{9, 0, 0, 0});
    std::vector<int> waited_millis;
    std::string events;
    auto log = [&events](const std::string& event) { events += (events.empty() ? "" : " ") + event; };
    int ends = 0;
    LockPatience patience;
    patience.clock = &clock;
    patience.keep_waiting = [&](std::chrono::milliseconds waited) {
      waited_millis.push_back(static_cast<int>(waited.count()));
      log("waited:" + std::to_string(waited.count()));
      clock.AdvanceMillis(100);
      if (c.holder_lets_go && waited >= 200ms) {
        EXPECT_EQ(lock(false, kLockRelease), kOk);
        log("let-go");
      }
      return waited < 300ms;
    };
    patience.ended = [&] { ++ends; };
    {
      LockTries tries(env_, c.memo ? memo_path_ : table_path_, [&](int) { log("try"); });
      given = &patience;
      EXPECT_EQ(lock(true, kLockWait), c.expected) << c.name;
      given = nullptr;
    }
    EXPECT_EQ(waited_millis, c.waited_millis) << c.name;
    EXPECT_EQ(events, c.events) << c.name;
    EXPECT_EQ(ends, 1) << c.name;
    const uint8_t state = c.memo ? waiter_memo->lock_state : waiter->lock_state;
    EXPECT_EQ(state != 0, c.expected == kOk) << c.name << ": the lock bit follows the answer";
    const bool waiter_holds = c.expected == kOk;
    EXPECT_EQ(lock(waiter_holds, kLockRelease), kOk) << c.name;
  }
}

TEST_F(LocksTest, ASharedOpenWaitsWhileAnotherHoldsTheHeaderLock) {
  auto holder = Open(table_path_, 1);
  ASSERT_EQ(LockTableHeader(*holder, kLockTry), kOk);
  bool released = false;
  std::unique_ptr<TableHandle> opened;
  {
    LockTries tries(env_, table_path_, [&](int try_number) {
      if (try_number != 2) return;
      EXPECT_EQ(LockTableHeader(*holder, kLockRelease), kOk);
      released = true;
    });
    EXPECT_EQ(OpenTable(table_path_, 1, opened, table_options_), kOk);
    EXPECT_TRUE(released) << "the open read the header while the lock was held";
    EXPECT_EQ(tries.count(), 2);
  }
  // A single-user open takes no lock and never waits.
  ASSERT_EQ(LockTableHeader(*holder, kLockTry), kOk);
  EXPECT_NE(Open(table_path_, 0), nullptr);
}

TEST_F(LocksTest, AFailedUnlockAnswers540WithTheBitAlreadyClear) {
  auto table = Open(table_path_, 1);
  auto memo = OpenMemo(memo_path_, 1);
  ASSERT_EQ(LockTableHeader(*table, kLockTry), kOk);
  ASSERT_EQ(LockMemoFile(*memo, kLockTry), kOk);
  ASSERT_EQ(platform::CloseFile(table->file), 0);  // the system call now fails
  ASSERT_EQ(platform::CloseFile(memo->file), 0);
  EXPECT_EQ(LockTableHeader(*table, kLockRelease), kLockHeld);
  EXPECT_EQ(table->lock_state, 0);
  EXPECT_EQ(LockMemoFile(*memo, kLockRelease), kLockHeld);
  EXPECT_EQ(memo->lock_state, 0);
  EXPECT_EQ(LockTableHeader(*table, kLockTry), kLockHeld);
  EXPECT_EQ(table->lock_state, 0);
}

// A shared open reads the header under the header lock. When that lock cannot be let
// go of, the open fails rather than hand out a handle that holds it: every other
// station would wait on it.
TEST_F(LocksTest, AnOpenThatCannotLetGoOfTheHeaderLockFailsAndHoldsNothing) {
  SetFaultHook([](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kUnlock ? kDosLockViolation : 0;
  });
  std::unique_ptr<TableHandle> opened;
  const DbStatus status = OpenTable(table_path_, 1, opened, table_options_);
  SetFaultHook({});
  EXPECT_EQ(status, kLockHeld);
  EXPECT_EQ(opened, nullptr);
  auto other = Open(table_path_, 1);
  EXPECT_EQ(LockTableHeader(*other, kLockTry), kOk);
}

TEST_F(LocksTest, RefreshingTheMemoFileLetsItsLockGo) {
  auto mine = OpenMemo(memo_path_, 1);
  auto other = OpenMemo(memo_path_, 1);
  ASSERT_EQ(LockMemoFile(*mine, kLockTry), kOk);
  ASSERT_EQ(RefreshMemoFile(*mine), kOk);
  EXPECT_EQ(mine->lock_state, 0);
  EXPECT_EQ(LockMemoFile(*other, kLockTry), kOk);
  EXPECT_EQ(LockMemoFile(*mine, kLockTry), kLockHeld);
}

TEST_F(LocksTest, LockRegionRefusesUnknownModes) {
  auto table = Open(table_path_, 1);
  EXPECT_EQ(LockRegion(table->file, 4, 0, 1), kBadLockMode);
  EXPECT_EQ(LockRegion(table->file, 255, 0, 1), kBadLockMode);
  EXPECT_EQ(LockRegion(table->file, kLockTest, 0, 1), kLockFree);
}

// Another station in a second process holds the header lock until asked to let go.
// This process asks only from its second try, so it is in its wait when the other
// lets go, and that try is the first after.
TEST_F(LocksTest, ASecondProcessHoldingTheHeaderLockIsWaitedFor) {
  const std::string released_marker = PathOf("released");
  auto table = Open(table_path_, 1);  // before the other station holds the lock: a shared open waits for it
  platform::ChildProcess station;
  ASSERT_TRUE(station.Start([&](platform::StationLink& parent) {
    std::unique_ptr<TableHandle> table;
    if (OpenTable(table_path_, 1, table) != kOk) return 10;
    if (LockTableHeader(*table, kLockWait) != kOk) return 11;
    parent.Send('L');
    uint8_t request = 0;
    if (!parent.Receive(request) || request != 'R') return 12;
    platform::File marker;
    if (platform::CreateFile(released_marker, marker) != 0) return 13;
    (void)platform::CloseFile(marker);
    if (LockTableHeader(*table, kLockRelease) != kOk) return 14;
    parent.Send('U');
    parent.Receive(request);
    return 0;
  }));
  uint8_t reply = 0;
  ASSERT_TRUE(station.Link().Receive(reply));
  ASSERT_EQ(reply, 'L');

  EXPECT_EQ(LockTableHeader(*table, kLockTry), kLockHeld);
  EXPECT_EQ(LockTableHeader(*table, kLockTest), kLockHeld);
  EXPECT_EQ(table->lock_state, 0);

  bool let_go = false;
  {
    LockTries tries(env_, table_path_, [&](int try_number) {
      if (try_number != 2) return;
      EXPECT_FALSE(platform::FileExists(released_marker));
      uint8_t answer = 0;
      ASSERT_TRUE(station.Link().Send('R'));
      ASSERT_TRUE(station.Link().Receive(answer));
      let_go = answer == 'U';
    });
    EXPECT_EQ(LockTableHeader(*table, kLockWait), kOk);
    EXPECT_TRUE(let_go) << "LockWait returned before it tried again";
    EXPECT_EQ(tries.count(), 2) << "the first try after the other station let go takes the lock";
  }
  EXPECT_TRUE(platform::FileExists(released_marker)) << "LockWait returned before the other station released";
  EXPECT_EQ(table->lock_state, kHeaderLockBit);
  station.Link().Send('Q');
  EXPECT_EQ(station.Wait(), 0);
}

// The memo file lock seen from the second process: refused while held, free after.
TEST_F(LocksTest, ASecondProcessSeesTheMemoLockAnswers) {
  auto memo = OpenMemo(memo_path_, 1);
  ASSERT_EQ(LockMemoFile(*memo, kLockWait), kOk);
  platform::ChildProcess station;
  ASSERT_TRUE(station.Start([&](platform::StationLink& parent) {
    std::unique_ptr<MemoHandle> theirs;
    if (OpenMemoFile(memo_path_, 1, theirs) != kOk) return 10;
    if (LockMemoFile(*theirs, kLockTry) != kLockHeld) return 11;
    if (LockMemoFile(*theirs, kLockTest) != kLockHeld) return 12;
    if (theirs->lock_state != 0) return 13;
    parent.Send('C');
    uint8_t go = 0;
    if (!parent.Receive(go)) return 14;
    if (LockMemoFile(*theirs, kLockTest) != kLockFree) return 15;
    if (LockMemoFile(*theirs, kLockTry) != kOk) return 16;
    return 0;
  }));
  uint8_t checked = 0;
  ASSERT_TRUE(station.Link().Receive(checked));
  ASSERT_EQ(LockMemoFile(*memo, kLockRelease), kOk);
  station.Link().Send('G');
  EXPECT_EQ(station.Wait(), 0);
  EXPECT_EQ(LockMemoFile(*memo, kLockTry), kOk);  // the child's lock ended with it
}

// A handle opened for reading only cannot hold an exclusive lock: it takes the shared
// one, which readers share and which still keeps out (and waits for) a writer's lock.
TEST_F(LocksTest, AReadOnlyHandleSharesItsLocksWithReadersOnly) {
  const auto open_table = [&](bool read_only) {
    TableOptions options = table_options_;
    if (read_only) options.file_mode = platform::OpenMode::kReadOnly;
    std::unique_ptr<TableHandle> table;
    EXPECT_EQ(OpenTable(table_path_, 1, table, options), kOk);
    return table;
  };
  const auto open_memo = [&](bool read_only) {
    MemoOptions options = memo_options_;
    if (read_only) options.file_mode = platform::OpenMode::kReadOnly;
    std::unique_ptr<MemoHandle> memo;
    EXPECT_EQ(OpenMemoFile(memo_path_, 1, memo, options), kOk);
    return memo;
  };
  const struct {
    bool holder_read_only, taker_read_only;
    DbStatus expected;
  } cases[] = {
      {true, true, kOk},         // two reports read side by side
      {true, false, kLockHeld},  // a writer waits for a report's read
      {false, true, kLockHeld},  // a report waits for a writer's store
      {false, false, kLockHeld},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "holder read-only " << c.holder_read_only << ", taker read-only "
                                      << c.taker_read_only);
    auto holder_table = open_table(c.holder_read_only), taker_table = open_table(c.taker_read_only);
    auto holder_memo = open_memo(c.holder_read_only), taker_memo = open_memo(c.taker_read_only);
    ASSERT_TRUE(holder_table && taker_table && holder_memo && taker_memo);
    EXPECT_EQ(holder_table->file.ReadOnly(), c.holder_read_only);
    ASSERT_EQ(LockTableHeader(*holder_table, kLockTry), kOk);
    ASSERT_EQ(LockMemoFile(*holder_memo, kLockTry), kOk);
    EXPECT_EQ(LockTableHeader(*taker_table, kLockTest), c.expected == kOk ? kLockFree : kLockHeld);
    EXPECT_EQ(LockTableHeader(*taker_table, kLockTry), c.expected);
    EXPECT_EQ(LockMemoFile(*taker_memo, kLockTry), c.expected);
    // Let go of, the region is free to the taker whatever either is.
    EXPECT_EQ(LockTableHeader(*holder_table, kLockRelease), kOk);
    EXPECT_EQ(LockMemoFile(*holder_memo, kLockRelease), kOk);
    if (c.expected == kOk) {
      EXPECT_EQ(LockTableHeader(*taker_table, kLockRelease), kOk);
      EXPECT_EQ(LockMemoFile(*taker_memo, kLockRelease), kOk);
    }
    EXPECT_EQ(LockTableHeader(*taker_table, kLockTry), kOk);
    EXPECT_EQ(LockMemoFile(*taker_memo, kLockTry), kOk);
  }
}

// A write through a handle opened for reading only fails, and says so.
TEST_F(LocksTest, AReadOnlyTableRefusesAWrite) {
  TableOptions options = table_options_;
  options.file_mode = platform::OpenMode::kReadOnly;
  std::unique_ptr<TableHandle> table;
  ASSERT_EQ(OpenTable(table_path_, 1, table, options), kOk);
  const RecordBuffer record = Row(SmallFields(), {"CHANGED", "1.00", ""});
  EXPECT_NE(WriteRecord(*table, 1, record), kOk);
  auto writable = Open(table_path_, 1);
  EXPECT_FALSE(writable->file.ReadOnly());
}

}  // namespace
}  // namespace engine_test
