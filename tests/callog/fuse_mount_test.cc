// dorven and d3pack on a real FUSE mount: bindfs over a data directory, mounted as root
// in a temporary directory and unmounted at the end whatever happened. With lock
// forwarding bindfs grants every lock and enforces none: both programs refuse the
// directory. Without it the kernel's own locks exclude through the mount: a store
// waits for a lock held there, and two stations storing at once keep every call.
// Skipped only where /dev/fuse is absent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/locks.h"
#include "callog/screens/lock_wait_notice.h"
#include "platform/region_lock.h"
#include "tests/support/bindfs_mount.h"
#include "tests/support/held_region.h"
#include "dorven_pane.h"

namespace callog_test {
namespace {

using test_support::BindfsMount;
using test_support::ShellQuote;

const std::string kD3pack = DORVEN_BINARY_DIR "/d3pack";
constexpr std::chrono::seconds kStartWait{20};

class FuseMount : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/dev/fuse")) GTEST_SKIP() << "/dev/fuse is absent: no FUSE mount can be made here";
    ASSERT_EQ(::geteuid(), 0u) << "the FUSE test mounts bindfs and must run as root";
    ASSERT_TRUE(test_support::TmuxInstalled()) << test_support::kTmuxMissing;
    ASSERT_EQ(std::system("command -v bindfs >/dev/null"), 0)
        << "bindfs is not installed, and the FUSE test needs it: tools/install-deps.sh installs it";
  }

  // Two open files of this process take the same byte through the mount: true where
  // the locks exclude nothing.
  static bool BothGetTheByte(const std::string& path) {
    platform::File first, second;
    EXPECT_EQ(platform::OpenFile(path, first), 0) << path;
    EXPECT_EQ(platform::OpenFile(path, second), 0) << path;
    return platform::LockBytes(first, 100, 1, false) == 0 && platform::LockBytes(second, 100, 1, false) == 0;
  }

  DataDir files_;
};

TEST_F(FuseMount, WithLockForwardingBothProgramsRefuseTheDirectory) {
  const std::string table_before = ReadBytes(files_.Dbf());
  const std::string memo_before = ReadBytes(files_.Dbt());
  BindfsMount mount(files_.path(), "--multithreaded --enable-lock-forwarding");
  ASSERT_TRUE(mount.Mounted()) << mount.Error();
  ASSERT_TRUE(BothGetTheByte(mount.Path() + "D3.DBF")) << "bindfs forwarding locks now enforces them";

  DataDir work(/*make_files=*/false);
  DorvenPane tmux(work.path(), "dorven-fuse-", DorvenPane::Capture::kVisible);
  ASSERT_EQ(tmux.StartDorven("export NETDRIVE=" + mount.Path() + "\n", "/N"), 0);
  ASSERT_TRUE(tmux.WaitForExit(kStartWait)) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "1\n");
  const std::string directory = mount.Path().substr(0, mount.Path().size() - 1);
  EXPECT_EQ(tmux.StandardError(),
            "dorven: " + directory + ": byte-range locks do not exclude other programs here; network mode refused\n");

  const std::string pack = "cd " + ShellQuote(mount.Path()) + " && " + ShellQuote(kD3pack) + " >/dev/null 2> " +
                           ShellQuote(work.path() + "pack.err") + " </dev/null";
  const int status = std::system(pack.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(ReadBytes(work.path() + "pack.err"),
            "d3pack: .: byte-range locks do not exclude other programs here; pack refused\n");

  EXPECT_EQ(ReadBytes(files_.Dbf()), table_before);
  EXPECT_EQ(ReadBytes(files_.Dbt()), memo_before);
}

// One station's shell: dorven /N on the mount, its scripts in a directory of its own.
struct MountStation {
  MountStation(const std::string& mount, const std::string& name)
      : work(/*make_files=*/false), tmux(work.path(), "dorven-fuse-", DorvenPane::Capture::kVisible) {
    EXPECT_EQ(tmux.StartDorven("export NETDRIVE=" + mount + "\nexport NETNAME=" + name + "\n", "/N"), 0);
  }
  // A new call typed up to its store: the caller and a memo of its own.
  void TypeCall(const std::string& caller) {
    tmux.Keys("t");
    ASSERT_TRUE(tmux.WaitForText("Timer <ON >")) << tmux.Screen();
    tmux.Text(caller);
    tmux.Keys("C-p");
    ASSERT_TRUE(tmux.WaitForText("Press <ESCAPE> to transfer back")) << tmux.Screen();
    tmux.Text("memo of " + caller);
    ASSERT_TRUE(tmux.WaitForText("memo of " + caller)) << tmux.Screen();
  }
  // The store's message stands for two seconds, then the menu is back with no call parked.
  void WaitForStoredMessage() {
    ASSERT_TRUE(tmux.WaitForText("Log Record added. TIMER IS NOW TOGGLED OFF!")) << tmux.Screen();
  }
  void WaitForMenu() { ASSERT_TRUE(tmux.WaitForText("Timer <OFF>")) << tmux.Screen(); }

  DataDir work;
  DorvenPane tmux;
};

TEST_F(FuseMount, WithoutLockForwardingTwoStationsKeepEveryCall) {
  BindfsMount mount(files_.path(), "");
  ASSERT_TRUE(mount.Mounted()) << mount.Error();
  ASSERT_FALSE(BothGetTheByte(mount.Path() + "D3.DBF")) << "the kernel's locks do not exclude on bindfs";

  MountStation anne(mount.Path(), "ANNE"), bob(mount.Path(), "BOB");
  for (MountStation* station : {&anne, &bob}) {
    ASSERT_TRUE(station->tmux.WaitForText("Browse <OFF>", kStartWait)) << station->tmux.Screen();
  }
  // A header lock held through the mount holds up a store there until it is let go.
  {
    test_support::HeldRegion other(mount.Path() + "D3.DBF", kHeaderLockOffset, kHeaderLockLength);
    ASSERT_NO_FATAL_FAILURE(anne.TypeCall("Anne 0"));
    anne.tmux.Keys("C-j");
    ASSERT_TRUE(anne.tmux.WaitForText(std::string(kLockWaitNoticeText))) << anne.tmux.Screen();
    EXPECT_EQ(ReadCalls(files_).size(), 0u);
  }
  ASSERT_NO_FATAL_FAILURE(anne.WaitForStoredMessage());
  ASSERT_NO_FATAL_FAILURE(anne.WaitForMenu());

  // Then both store at once, round after round.
  constexpr int kRounds = 3;
  std::vector<std::string> expected = {"Anne 0"};
  for (int round = 1; round <= kRounds; ++round) {
    const std::string anne_call = "Anne " + std::to_string(round), bob_call = "Bob " + std::to_string(round);
    ASSERT_NO_FATAL_FAILURE(anne.TypeCall(anne_call));
    ASSERT_NO_FATAL_FAILURE(bob.TypeCall(bob_call));
    anne.tmux.Keys("C-j");
    bob.tmux.Keys("C-j");
    for (MountStation* station : {&anne, &bob}) ASSERT_NO_FATAL_FAILURE(station->WaitForStoredMessage());
    for (MountStation* station : {&anne, &bob}) ASSERT_NO_FATAL_FAILURE(station->WaitForMenu());
    expected.insert(expected.end(), {anne_call, bob_call});
  }
  for (MountStation* station : {&anne, &bob}) {
    station->tmux.Keys("Escape");
    ASSERT_TRUE(station->tmux.WaitForExit()) << station->tmux.Screen();
    EXPECT_EQ(station->tmux.ExitStatus(), "0\n");
  }

  std::vector<std::string> kept;
  for (const StoredCall& call : ReadCalls(files_)) {
    const std::string caller = call.Trimmed(kCallerField);
    EXPECT_EQ(ReadMemoText(files_, call.values[kMemoField]), "memo of " + caller);
    kept.push_back(caller);
  }
  std::sort(kept.begin(), kept.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
}

}  // namespace
}  // namespace callog_test
