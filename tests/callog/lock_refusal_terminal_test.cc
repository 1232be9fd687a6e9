// dorven /N through a real terminal on call files whose locks are all granted and none
// enforced (the lock-granting library preloaded): the box, exit status 1, the reason on
// standard error once the shell's screen is back, and the files untouched.
#include <gtest/gtest.h>

#include "tests/support/grant_all_locks.h"
#include "dorven_pane.h"

namespace callog_test {
namespace {

TEST(LockRefusalOnATerminal, BoxThenTheReasonOnStandardErrorAndExitOne) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir;
  const std::string table_before = ReadBytes(dir.Dbf());
  const std::string memo_before = ReadBytes(dir.Dbt());
  DorvenPane tmux(dir.path(), "dorven-locks-", DorvenPane::Capture::kWithHistory);
  ASSERT_EQ(tmux.StartDorven("export NETDRIVE=" + dir.path() + "\n" + test_support::GrantAllLocksPrefix(), "/N"), 0);
  // The box stands on an empty screen: the pane drops its trailing blanks.
  ASSERT_TRUE(tmux.WaitForText(" Locks do not work on this drive!", std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(" ERROR WITH DBF FILES"), std::string::npos) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();

  EXPECT_EQ(tmux.ExitStatus(), "1\n");
  const std::string directory = dir.path().substr(0, dir.path().size() - 1);
  EXPECT_EQ(tmux.StandardError(),
            "dorven: " + directory + ": byte-range locks do not exclude other programs here; network mode refused\n");
  EXPECT_EQ(tmux.Screen().find("ERROR WITH DBF FILES"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(ReadBytes(dir.Dbf()), table_before);
  EXPECT_EQ(ReadBytes(dir.Dbt()), memo_before);
}

}  // namespace
}  // namespace callog_test
