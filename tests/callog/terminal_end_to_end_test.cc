// dorven through a real terminal: started in tmux on a d3init directory, a call typed and
// saved with Ctrl-J, ESC at the main menu, exit status 0, and the stored record read back
// from D3.DBF with the engine.
#include <gtest/gtest.h>

#include "tmux_session.h"

namespace callog_test {
namespace {

// The lines scrolled above the pane hold the shell's screen once the program has ended.
constexpr auto kWithHistory = TmuxSession::Capture::kWithHistory;

TEST(TerminalEndToEnd, CallTypedAndSavedWithCtrlJThenEsc) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DataDir dir(/*make_files=*/false);
  ASSERT_EQ(std::system((kD3init + " --calls 5 " + dir.path() + " >/dev/null").c_str()), 0);
  TmuxSession tmux(dir.path(), "dorven-e2e-", kWithHistory);
  ASSERT_EQ(tmux.StartDorven(), 0);
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("CALL DORVEN ver 3.16np"), std::string::npos);

  tmux.Keys("t");
  ASSERT_TRUE(tmux.WaitForText("Timer <ON >", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Text("E2E Caller");
  tmux.Keys("Enter");
  tmux.Text("Terminal Co");
  ASSERT_TRUE(tmux.WaitForText("Company: Terminal Co", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Keys("C-j");
  ASSERT_TRUE(tmux.WaitForText("Log Record added. TIMER IS NOW TOGGLED OFF!", std::chrono::seconds(10)))
      << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(10))) << tmux.Screen();

  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");
  // The shell's screen is back, with the title line the program printed first (the
  // capture drops trailing blanks).
  const std::string after = tmux.Screen();
  EXPECT_EQ(after.rfind(" CALL DORVEN ver 3.16np\n", 0), 0u) << after;
  EXPECT_EQ(after.find("Browse"), std::string::npos) << after;

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[5].Trimmed(kCallerField), "E2E Caller");
  EXPECT_EQ(calls[5].Trimmed(kCompanyField), "Terminal Co");
  EXPECT_EQ(calls[5].values[kStartDateField].size(), 8u);
  EXPECT_EQ(ReadMemoText(dir, calls[5].values[kMemoField]), "");
}

TEST(TerminalEndToEnd, FilesThatCannotBeOpenedEndWithOneAndTheShellScreen) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DataDir dir(/*make_files=*/false);  // no D3.DBF
  TmuxSession tmux(dir.path(), "dorven-e2e-", kWithHistory);
  ASSERT_EQ(tmux.StartDorven(), 0);
  ASSERT_TRUE(tmux.WaitForText("Problem Opening DBF's", std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(" ERROR WITH DBF FILES"), std::string::npos);
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "1\n");
  const std::string after = tmux.Screen();
  EXPECT_EQ(after.rfind(" CALL DORVEN ver 3.16np\n", 0), 0u) << after;
  EXPECT_EQ(after.find("ERROR WITH DBF FILES"), std::string::npos) << after;
}

}  // namespace
}  // namespace callog_test
