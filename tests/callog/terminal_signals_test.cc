// dorven ended by a signal in a real terminal: SIGTERM, SIGHUP, SIGINT and SIGFPE at
// the main menu end it with 128 + signal, and the shell finds its terminal as it left it: the
// same modes, the shell's screen, the program's screen gone, and after SIGTERM and
// SIGHUP, which end it at a key wait, the title line and the station's slot of the
// stations file free again (the others end it at once, as a kill would).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "calls/stations_file.h"
#include "dorven_pane.h"

namespace callog_test {
namespace {

TEST(TerminalSignals, EndingSignalsGiveTheShellItsTerminalBack) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  const struct {
    const char* signal;
    int status;
    bool frees_slot;  // and leaves the title: an end at the key wait, not an interruption
  } cases[] = {{"TERM", 143, true}, {"HUP", 129, true}, {"INT", 130, false}, {"FPE", 136, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    DataDir dir;
    DorvenPane tmux(dir.path(), "dorven-sig-", DorvenPane::Capture::kWithHistory);
    // The shell notes its process id and the terminal modes before dorven and after it
    // (no core file from SIGFPE).
    const std::string around =
        "ulimit -c 0\necho $$ > shell.pid\nstty -g > modes.before\n"
        "run() { \"$@\"; status=$?; stty -g > modes.after; return $status; }\nrun ";
    ASSERT_EQ(tmux.StartDorven(around), 0);
    ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(20))) << tmux.Screen();
    const std::string kill = "kill -" + std::string(c.signal) + " $(pgrep -P $(cat " + dir.path() + "shell.pid))";
    ASSERT_EQ(std::system(kill.c_str()), 0);
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
    EXPECT_EQ(tmux.ExitStatus(), std::to_string(c.status) + "\n");
    EXPECT_EQ(ReadBytes(dir.path() + "modes.after"), ReadBytes(dir.path() + "modes.before"));
    const std::string after = tmux.Screen();
    EXPECT_EQ(after.rfind(" CALL DORVEN ver 3.16np\n", 0), c.frees_slot ? 0u : std::string::npos) << after;
    EXPECT_EQ(after.find("Browse"), std::string::npos) << after;
    const std::vector<uint8_t> free_file = FreeStationsFile();
    if (c.frees_slot) {
      EXPECT_TRUE(ReadBytes(dir.path() + "D3.STN") == std::string(free_file.begin(), free_file.end()))
          << "an ended station left its heartbeat";
    }
  }
}

// SIGTERM or SIGHUP with a call on the form, or parked: it is written, with its memo,
// in the text file's layout beside the call files, and standard error names the file;
// then the program ends as the signal asks.
TEST(TerminalSignals, TheCallOnTheFormOrParkedIsWrittenOutBeforeTheEnd) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  const struct {
    const char* signal;
    std::string status;
    bool parked;
    std::string said;
  } cases[] = {{"TERM", "143\n", false, "dorven: the call on the form is saved in "},
               {"HUP", "129\n", true, "dorven: the parked call is saved in "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    DataDir dir;
    DorvenPane tmux(dir.path(), "dorven-rescue-", DorvenPane::Capture::kWithHistory);
    ASSERT_EQ(tmux.StartDorven("export NETDRIVE=" + dir.path() + " NETNAME=JOHNSMITH\necho $$ > shell.pid\n"), 0);
    ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(20))) << tmux.Screen();
    tmux.Keys("t");
    ASSERT_TRUE(tmux.WaitForText("Caller:", std::chrono::seconds(20))) << tmux.Screen();
    tmux.Keys("'Rescued Caller' C-p 'memo typed'");
    ASSERT_TRUE(tmux.WaitForText("memo typed", std::chrono::seconds(20))) << tmux.Screen();
    tmux.Keys("Escape");  // back on the form, the memo kept with the entry
    ASSERT_TRUE(tmux.WaitForText("for memo, <CTRL><ENTER> for save", std::chrono::seconds(20))) << tmux.Screen();
    if (c.parked) {
      tmux.Keys("Escape");
      ASSERT_TRUE(tmux.WaitForText("You have ESCAPED", std::chrono::seconds(20))) << tmux.Screen();
    }
    const std::string kill = "kill -" + std::string(c.signal) + " $(pgrep -P $(cat " + dir.path() + "shell.pid))";
    ASSERT_EQ(std::system(kill.c_str()), 0);
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
    EXPECT_EQ(tmux.ExitStatus(), c.status);
    const std::string said = tmux.StandardError();
    ASSERT_EQ(said.rfind(c.said + dir.path() + "D3-JOHN-", 0), 0u) << said;
    const std::string file = said.substr(c.said.size(), said.find('\n') - c.said.size());
    EXPECT_TRUE(file.ends_with(".TXT")) << file;
    const std::string text = ReadBytes(file);
    EXPECT_NE(text.find("Caller: Rescued Caller"), std::string::npos) << text;
    EXPECT_NE(text.find("memo typed"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace callog_test
