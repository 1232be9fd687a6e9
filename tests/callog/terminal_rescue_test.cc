// Ways out that keep the call, in a real terminal: a hang-up with the memo editor open
// writes the memo as typed, and the next start parks that call for T; a terminal too
// small for the screen names its size, and ESC there ends the program (the call
// written out first) while Ctrl-C interrupts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "callog/rescue_file.h"
#include "dorven_pane.h"

namespace callog_test {
namespace {

// Each test types into the program through a tmux pane, polls the pane for the text that proves
// the last step took effect, and only then sends the next keys. Once the program has ended, the
// outcome is read from the exit status, standard error and the files in the data directory. The
// first test runs two sessions over one directory, so that the second start meets what the first
// left behind. The second test takes a fresh directory and session for each case.
constexpr std::chrono::seconds kStep{20};

// The shell running the script must have written its process id to shell.pid first. The signal
// goes to that shell's child, not to the shell, which therefore lives on to write the exit status.
std::string KillDorven(const DataDir& dir, const std::string& signal) {
  return "kill -" + signal + " $(pgrep -P $(cat " + dir.path() + "shell.pid))";
}

// The file a "... is saved in FILE" line of standard error names.
std::string SavedFile(const std::string& said) {
  const std::string marker = " is saved in ";
  const size_t at = said.find(marker);
  // Without the marker the name is empty. Otherwise it runs from behind the marker to the end of
  // that line, so "... is saved in /d/D3-JOHN-1.TXT\n" gives "/d/D3-JOHN-1.TXT".
  if (at == std::string::npos) return {};
  const size_t end = said.find('\n', at);
  return said.substr(at + marker.size(), end - at - marker.size());
}

TEST(TerminalRescue, AHangUpInTheMemoEditorKeepsTheMemoAndTheNextStartParksIt) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir;
  const std::string exports = "export NETDRIVE=" + dir.path() + " NETNAME=JOHNSMITH\necho $$ > shell.pid\n";
  std::string file;
  {
    DorvenPane tmux(dir.path(), "dorven-hup-", DorvenPane::Capture::kVisible);
    ASSERT_EQ(tmux.StartDorven(exports), 0);
    ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", kStep)) << tmux.Screen();
    tmux.Keys("t");
    ASSERT_TRUE(tmux.WaitForText("Caller:", kStep)) << tmux.Screen();
    // C-p moves from the form to the memo editor, and Enter there ends the first memo line. The
    // editor is still open when the signal arrives.
    tmux.Keys("'Hung Up Caller' C-p 'typed before' Enter 'the line dropped'");
    ASSERT_TRUE(tmux.WaitForText("the line dropped", kStep)) << tmux.Screen();
    ASSERT_EQ(std::system(KillDorven(dir, "HUP").c_str()), 0);
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
    // 129 is 128 + 1, the number of SIGHUP.
    EXPECT_EQ(tmux.ExitStatus(), "129\n");
    const std::string said = tmux.StandardError();
    ASSERT_EQ(said.rfind("dorven: the call on the form is saved in " + dir.path() + "D3-JOHN-", 0), 0u) << said;
    file = SavedFile(said);
    // The last line was never ended with Enter, yet in the file it too is followed by CR LF.
    EXPECT_NE(ReadBytes(file).find("typed before\r\nthe line dropped\r\n"), std::string::npos) << ReadBytes(file);
  }
  // WaitForExit only looks for a status file that is not empty, so the one from the first run
  // would end the second wait at once.
  std::filesystem::remove(dir.path() + "status");
  DorvenPane tmux(dir.path(), "dorven-hup-", DorvenPane::Capture::kVisible);
  ASSERT_EQ(tmux.StartDorven(exports), 0);
  ASSERT_TRUE(tmux.WaitForText(" A rescued call is parked: press <T> ", kStep)) << tmux.Screen();
  tmux.Keys("t");
  ASSERT_TRUE(tmux.WaitForText("the line dropped", kStep)) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Caller: Hung Up Caller"), std::string::npos) << tmux.Screen();
  tmux.Keys("C-j");
  ASSERT_TRUE(tmux.WaitForText("Log Record added", kStep)) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");
  EXPECT_EQ(tmux.StandardError(), "");
  // Once the call is stored, its rescue file is found only under the name with .DONE added.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::exists(file + ".DONE"));
  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "Hung Up Caller");
  // The stored memo has the line break between the two lines but none at its end, unlike the
  // rescue file.
  EXPECT_EQ(ReadMemoText(dir, calls[0].values[kMemoField]), "typed before\r\nthe line dropped");
}

TEST(TerminalRescue, TheSizeNoticeNamesBothSizesAndEscEndsTheProgram) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  const struct {
    std::string name;
    bool call_on_form;
    std::string key;
    std::string status;
  } cases[] = {
      {"EscAtTheMenu", false, "Escape", "0\n"},
      {"EscWithACallOnTheForm", true, "Escape", "0\n"},
      {"CtrlCInterrupts", true, "C-c", "130\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir dir;
    DorvenPane tmux(dir.path(), "dorven-small-", DorvenPane::Capture::kVisible);
    ASSERT_EQ(tmux.StartDorven("export NETDRIVE=" + dir.path() + " NETNAME=JOHNSMITH\n"), 0);
    ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", kStep)) << tmux.Screen();
    if (c.call_on_form) {
      tmux.Keys("t");
      ASSERT_TRUE(tmux.WaitForText("Caller:", kStep)) << tmux.Screen();
      tmux.Keys("'Small Window'");
      ASSERT_TRUE(tmux.WaitForText("Small Window", kStep)) << tmux.Screen();
    }
    // The pane starts at 80 x 25, so taking away a single row is enough to bring up the notice.
    tmux.Tmux("resize-window -t t -x 80 -y 24");
    ASSERT_TRUE(tmux.WaitForText("needs 80 x 25, has 80 x 24: enlarge the window, or ESC to quit", kStep))
        << tmux.Screen();
    tmux.Keys(c.key);
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
    EXPECT_EQ(tmux.ExitStatus(), c.status);
    const std::string said = tmux.StandardError();
    // Only ESC with a call on the form names a file. Ctrl-C with the same call on the form ends
    // with 130 (128 + 2) and leaves standard error empty.
    if (c.call_on_form && c.key == "Escape") {
      ASSERT_EQ(said.rfind("dorven: the call on the form is saved in " + dir.path() + "D3-JOHN-", 0), 0u) << said;
      // The file is read back with the rescue reader, which shows that it can be parsed into an
      // entry and not only that it holds the name.
      const RescuedCall back = ReadRescueText(ReadBytes(SavedFile(said)));
      ASSERT_TRUE(back.entry) << back.problem;
      EXPECT_EQ(back.entry->values[kCallerField], "Small Window");
    } else {
      EXPECT_EQ(said, "");
    }
    // In no case does the call reach the table: it is at most written to the rescue file.
    EXPECT_TRUE(ReadCalls(dir).empty());
  }
}

}  // namespace
}  // namespace callog_test
