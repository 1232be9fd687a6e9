// d3report on call files it may only read: a read-only share, and files of mode 0444 in
// a directory nobody may write; and its reads kept out while a writer holds a lock, as
// a station's are.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/locks.h"
#include "platform/files.h"
#include "platform/region_lock.h"
#include "report/report_run.h"
#include "tests/report/report_test_support.h"
#include "tests/support/bindfs_mount.h"

namespace report_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<KnownCall> TwoCalls() {
  KnownCall first = Known("Anna Berg", "Acme", "ANN", "12/30/99", "01:30");
  first.memo = "Printer offline.";
  KnownCall second = Known("Carl Dahl", "Zeta", "BOB", "01/01/00", "00:10", true);
  second.memo = "Second memo.";
  return {first, second};
}

// A read-only mount refuses every open for writing, also to root (whom the permission
// bits do not stop): the report reads through it as through the share itself.
TEST(ReportReadOnly, ReadsCallFilesItMayNotWrite) {
  ScratchDirectory scratch;
  const std::string calls = scratch / "calls";
  ASSERT_TRUE(MakeCallDirectory(calls, TwoCalls()));
  const std::string by_operator = RunReportOn(scratch, "--by operator", calls).out;
  const std::string every_call = RunReportOn(scratch, "--calls --csv", calls).out;
  ASSERT_NE(every_call.find("Second memo."), std::string::npos);

  for (const char* name : {"D3.DBF", "D3.DBT"}) fs::permissions(fs::path(calls) / name, fs::perms(0444));
  fs::permissions(calls, fs::perms(0555));
  test_support::BindfsMount mount(calls, "-r");
  if (!mount.Mounted()) GTEST_SKIP() << mount.Error();
  {
    platform::File probe;
    ASSERT_NE(platform::OpenFile(mount.Path() + "D3.DBF", probe), 0) << "the mount lets the table open for writing";
  }
  const struct {
    const char* what;
    std::string dir;
  } places[] = {
      {"files of mode 0444 in a directory of mode 0555 (binding only a user who is not root)", calls},
      {"a read-only mount of them", mount.Path()},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.what);
    for (const auto& [arguments, expected] : {std::pair{"--by operator", by_operator}, {"--calls --csv", every_call}}) {
      const RunResult run = RunReportOn(scratch, arguments, place.dir);
      EXPECT_EQ(run.exit_code, 0) << arguments << ": " << run.err;
      EXPECT_EQ(run.out, expected) << arguments;
      EXPECT_EQ(run.err, "") << arguments;
    }
  }
  fs::permissions(calls, fs::perms(0755));
}

// The report, run while another open file of the call files holds a lock: the report
// waits while a writer holds it exclusively (a store under way), and reads alongside
// another reader's shared lock.
TEST(ReportReadOnly, WaitsForAWriterAndReadsAlongsideAReader) {
  ScratchDirectory scratch;
  const std::string calls = scratch / "calls";
  ASSERT_TRUE(MakeCallDirectory(calls, TwoCalls()));
  const struct {
    const char* what;
    const char* file;
    int64_t offset, length;
    bool exclusive;
    bool memos;  // the report reads the memos
    bool waits;
  } cases[] = {
      {"a writer's header lock, a summary", "D3.DBF", kHeaderLockOffset, kHeaderLockLength, true, false, true},
      {"a writer's header lock, every call", "D3.DBF", kHeaderLockOffset, kHeaderLockLength, true, true, true},
      {"a writer's memo-file lock, every call", "D3.DBT", kMemoLockOffset, kMemoLockLength, true, true, true},
      {"a writer's memo-file lock, a summary (no memo read)", "D3.DBT", kMemoLockOffset, kMemoLockLength, true, false,
       false},
      {"a reader's header lock, every call", "D3.DBF", kHeaderLockOffset, kHeaderLockLength, false, true, false},
      {"a reader's memo-file lock, every call", "D3.DBT", kMemoLockOffset, kMemoLockLength, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::File holder;
    ASSERT_EQ(platform::OpenFile(calls + "/" + c.file, holder, nullptr,
                                 c.exclusive ? platform::OpenMode::kReadWrite : platform::OpenMode::kReadOnly),
              0);
    ASSERT_EQ(c.exclusive ? platform::LockBytes(holder, c.offset, c.length, false)
                          : platform::LockBytesShared(holder, c.offset, c.length, false),
              0);
    ReportOptions options;
    options.calls = c.memos;
    options.csv = c.memos;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::atomic<bool> done = false;
    int status = -1;
    std::thread report([&] {
      status = RunReport(options, calls, {out, out, false});
      done = true;
    });
    if (c.waits) {
      // Whether it got as far as the lock or not, it must not have read past it.
      std::this_thread::sleep_for(300ms);
      EXPECT_FALSE(done) << "read while a writer held its lock";
      ASSERT_EQ(platform::UnlockBytes(holder, c.offset, c.length), 0);
    } else {
      // It must not wait for the lock to go (a bound, not a speed: it fails rather than hangs).
      for (int i = 0; i < 3000 && !done; ++i) std::this_thread::sleep_for(10ms);
      EXPECT_TRUE(done) << "waited for a lock it may share";
      (void)platform::UnlockBytes(holder, c.offset, c.length);
    }
    report.join();
    EXPECT_EQ(status, 0);
    std::rewind(out);
    char text[4096];
    const size_t got = std::fread(text, 1, sizeof text, out);
    std::fclose(out);
    EXPECT_NE(std::string(text, got).find(c.memos ? "Second memo." : "Total"), std::string::npos);
  }
}

}  // namespace
}  // namespace report_test
