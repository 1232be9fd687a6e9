// The lock self-test: a held probe byte that a forked child, on its own descriptor,
// must be refused; what it answers when the child gets the byte or a lock call fails;
// the wait for another station's test; and the refusal of the call files built on it.
#include "platform/lock_self_test.h"

#include <gtest/gtest.h>

#include "calls/lock_refusal.h"
#include "calls/station_lock.h"
#include "engine/locks.h"
#include "store_fixture.h"
#include "tests/support/held_region.h"
#include "tests/support/probe_answer.h"

namespace store_test {
namespace {

using platform::LockProbe;
using platform::LockTestResult;
using test_support::ProbeAnswer;

// A fresh open file can take the region at once: nobody holds any byte of it.
bool RegionFree(const std::string& path, int64_t offset, int64_t length) {
  platform::File file;
  if (platform::OpenFile(path, file) != 0) return false;
  const bool free = platform::LockBytes(file, offset, length, false) == 0;
  (void)platform::CloseFile(file);
  return free;
}

class LockSelfTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeCallFiles(dir_); }
  TempDir dir_;
};

TEST_F(LockSelfTest, TheForkedChildIsRefusedAndNothingStaysHeld) {
  for (const std::string& path : {dir_.Dbf(), dir_.Dbt()}) {
    EXPECT_EQ(platform::TestLocksExclude(path, &test_support::TestFileEnv()), LockTestResult::kLocksExclude) << path;
    EXPECT_TRUE(RegionFree(path, platform::kLockProbeOffset, platform::kLockProbeLength)) << path;
  }
  // Both files at once, as the programs test them: one child tries both bytes.
  EXPECT_EQ(platform::TestLocksExclude(std::vector{dir_.Dbf(), dir_.Dbt()}, &test_support::TestFileEnv()),
            (std::vector{LockTestResult::kLocksExclude, LockTestResult::kLocksExclude}));
  for (const std::string& path : {dir_.Dbf(), dir_.Dbt()}) {
    EXPECT_TRUE(RegionFree(path, platform::kLockProbeOffset, platform::kLockProbeLength)) << path;
  }
}

TEST_F(LockSelfTest, AnswersWhatTheOtherProcessMet) {
  const struct {
    LockProbe probe;
    LockTestResult result;
  } cases[] = {
      {LockProbe::kRefused, LockTestResult::kLocksExclude},
      {LockProbe::kGranted, LockTestResult::kLocksDoNotExclude},
      {LockProbe::kFailed, LockTestResult::kLocksNotSupported},
  };
  for (const auto& c : cases) {
    ProbeAnswer answer([&](const std::string&) { return c.probe; });
    EXPECT_EQ(platform::TestLocksExclude(dir_.Dbf(), &test_support::TestFileEnv()), c.result)
        << static_cast<int>(c.probe);
    EXPECT_EQ(answer.tries, 1);
  }
}

TEST_F(LockSelfTest, ALockCallThatFailsOutrightIsNoSupport) {
  ProbeAnswer answer([](const std::string&) { return LockProbe::kRefused; });
  FaultHook hook([](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kLock ? platform::kGeneralFailure : 0;
  });
  EXPECT_EQ(platform::TestLocksExclude(dir_.Dbf(), &test_support::TestFileEnv()), LockTestResult::kLocksNotSupported);
  EXPECT_EQ(answer.tries, 0);
}

TEST_F(LockSelfTest, AFileThatCannotBeOpenedIsLeftToTheOpen) {
  ProbeAnswer answer([](const std::string&) { return LockProbe::kGranted; });
  EXPECT_EQ(platform::TestLocksExclude((dir_.path() / "NONE.DBF").string(), &test_support::TestFileEnv()),
            LockTestResult::kFileNotOpened);
  EXPECT_EQ(answer.tries, 0);
}

// While the probe byte is held, every lock the stations and the packer take is free,
// and the byte itself is not.
TEST_F(LockSelfTest, TheProbeByteIsClearOfEveryOtherLock) {
  ProbeAnswer answer([&](const std::string& path) {
    EXPECT_FALSE(RegionFree(path, platform::kLockProbeOffset, platform::kLockProbeLength)) << path;
    if (path == dir_.Dbf()) {
      EXPECT_TRUE(RegionFree(path, kHeaderLockOffset, kHeaderLockLength));
      EXPECT_TRUE(RegionFree(path, StationLock::kPresenceOffset, StationLock::kPresenceLength));
    } else {
      EXPECT_TRUE(RegionFree(path, kMemoLockOffset, kMemoLockLength));
    }
    return LockProbe::kRefused;
  });
  CallFiles files{dir_.Dbf(), dir_.Dbt(), true};
  EXPECT_TRUE(CallFileLocksExclude(files));
  EXPECT_EQ(answer.tries, 2);
}

// The other station lets go just before this one's third try at the probe byte, so
// two tries were refused first, and the child tries only after.
TEST_F(LockSelfTest, AnotherStationsTestIsWaitedForAndThenTheChildTries) {
  bool let_go = false;
  ProbeAnswer answer([&](const std::string&) {
    EXPECT_TRUE(let_go) << "the child tried while the other station held the byte";
    return LockProbe::kGranted;
  });
  test_support::HeldRegion other(dir_.Dbf(), platform::kLockProbeOffset, platform::kLockProbeLength);
  int tries = 0;
  FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kLock && path == dir_.Dbf() && ++tries == 3) {
      other.Release();
      let_go = true;
    }
    return 0;
  });
  EXPECT_EQ(platform::TestLocksExclude(dir_.Dbf(), &test_support::TestFileEnv()), LockTestResult::kLocksDoNotExclude);
  EXPECT_TRUE(let_go) << "the test gave up before its third try";
  EXPECT_EQ(tries, 3) << "the first try after the other station let go takes the byte";
  EXPECT_EQ(answer.tries, 1);
}

// Refused for a whole second, the locks plainly exclude: no child is needed.
TEST_F(LockSelfTest, AProbeByteHeldThroughoutIsProofEnough) {
  ProbeAnswer answer([](const std::string&) { return LockProbe::kGranted; });
  test_support::HeldRegion other(dir_.Dbf(), platform::kLockProbeOffset, platform::kLockProbeLength);
  EXPECT_EQ(platform::TestLocksExclude(dir_.Dbf(), &test_support::TestFileEnv()), LockTestResult::kLocksExclude);
  EXPECT_EQ(answer.tries, 0);
}

TEST_F(LockSelfTest, TheCallFilesAreRefusedWhenEitherFileFails) {
  const struct {
    std::string granted_on;  // the file whose probe the other process gets
    bool exclude;
  } cases[] = {{"", true}, {"D3.DBF", false}, {"D3.DBT", false}};
  for (const auto& c : cases) {
    ProbeAnswer answer([&](const std::string& path) {
      return !c.granted_on.empty() && EndsWith(path, c.granted_on) ? LockProbe::kGranted : LockProbe::kRefused;
    });
    EXPECT_EQ(CallFileLocksExclude(CallFiles{dir_.Dbf(), dir_.Dbt(), true}), c.exclude) << c.granted_on;
  }
}

TEST(LocksRefusedReason, NamesTheTablesDirectoryAsItsPathDoes) {
  EXPECT_EQ(LocksRefusedReason(CallFiles{"D3.DBF", "D3.DBT", true}, kNetworkModeRefused),
            ".: byte-range locks do not exclude other programs here; network mode refused");
  EXPECT_EQ(LocksRefusedReason(CallFiles{"/srv/calls/D3.DBF", "/srv/calls/D3.DBT", true}, kPackRefused),
            "/srv/calls: byte-range locks do not exclude other programs here; pack refused");
}

}  // namespace
}  // namespace store_test
