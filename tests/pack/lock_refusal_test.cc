// d3pack on call files whose locks do not exclude another process: refused before its
// station lock's try, with the box, the reason on standard error, and nothing touched.
#include <gtest/gtest.h>

#include "calls/station_lock.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/probe_answer.h"
#include "tests/support/test_file_env.h"

namespace {

using platform::LockProbe;
using test_support::ProbeAnswer;

TEST(PackLockRefusal, RefusedBeforeTheStationLockWithTheFilesUntouched) {
  for (const std::string granted_on : {"D3.DBF", "D3.DBT"}) {
    ScratchDirectory dir;
    WriteCallFiles(dir.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
    const Snapshot before = TakeSnapshot(dir.Path());
    StationLock station;  // a station at work: its refusal would come second
    ASSERT_TRUE(station.HoldShared(dir.File("D3.DBF")));
    ProbeAnswer answer([&](const std::string& path) {
      return path.ends_with(granted_on) ? LockProbe::kGranted : LockProbe::kRefused;
    });

    const PackRun run = RunPacker(dir.Path());
    EXPECT_FALSE(run.packed) << granted_on;
    EXPECT_NE(run.lines.find(" ERROR WITH DBF FILES \n Error #  1.\n Locks do not work on this drive! \n"),
              std::string::npos)
        << run.lines;
    EXPECT_EQ(run.errors,
              "d3pack: " + dir.Path() + ": byte-range locks do not exclude other programs here; pack refused\n");
    EXPECT_EQ(run.summary, "");
    EXPECT_EQ(TakeSnapshot(dir.Path()), before) << granted_on;
  }
}

// The self-test's own lock call failing on either file (the first lock the pack asks
// for there) is a drive whose locks cannot be trusted: the same refusal.
TEST(PackLockRefusal, SelfTestLockThatFailsRefusesThePack) {
  constexpr platform::StatusCode kInjectedFault = 5;  // access denied
  for (const std::string failing_on : {"D3.DBF", "D3.DBT"}) {
    ScratchDirectory dir;
    WriteCallFiles(dir.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
    const Snapshot before = TakeSnapshot(dir.Path());
    int failed = 0;
    const test_support::ScopedFaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
      if (op != platform::FileOp::kLock || path != dir.File(failing_on) || failed > 0) return 0;
      ++failed;
      return kInjectedFault;
    });

    const PackRun run = RunPacker(dir.Path());
    EXPECT_EQ(failed, 1) << failing_on;
    EXPECT_FALSE(run.packed) << failing_on;
    EXPECT_NE(run.lines.find(" ERROR WITH DBF FILES \n Error #  1.\n Locks do not work on this drive! \n"),
              std::string::npos)
        << failing_on << "\n"
        << run.lines;
    EXPECT_EQ(run.errors,
              "d3pack: " + dir.Path() + ": byte-range locks do not exclude other programs here; pack refused\n")
        << failing_on;
    EXPECT_EQ(TakeSnapshot(dir.Path()), before) << failing_on;
  }
}

}  // namespace
