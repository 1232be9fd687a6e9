// What dorven leaves on the shell's screen in a real terminal: the title in the
// terminal's bold after a run, and nothing but its line on standard error when it
// could not start (a terminal type that cannot drive the screen, a NETDRIVE directory
// that does not exist); a terminal type without bold gets no title.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "dorven_pane.h"

namespace callog_test {
namespace {

struct ExitCase {
  std::string name;
  std::string exports;  // relative to the data directory, which "DIR/" stands for
  bool at_main_menu;    // the run reaches the main menu and ends with ESC there
  std::string status;
  std::string error;  // standard error, "DIR/" standing for the data directory
  bool title;         // the title in bold on the shell's screen
  friend void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }
};

std::string WithDirectory(std::string text, const std::string& dir) {
  for (size_t at = text.find("DIR/"); at != std::string::npos; at = text.find("DIR/", at + dir.size())) {
    text.replace(at, 4, dir);
  }
  return text;
}

// The pane's own terminal type with its bold taken out, as a type of its own.
constexpr const char* kTerminalWithoutBold =
    "infocmp -x | sed -E 's/(^|[[:space:]])bold=[^,]*,//; /^[^#[:space:]]/ s/^[^|,]*/nobold/' > DIR/nobold.ti\n"
    "tic -x -o DIR/terminfo DIR/nobold.ti || exit 9\n"
    "export TERMINFO=DIR/terminfo TERM=nobold\n";

class ExitTitle : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitTitle, OnlyAfterARunAndOnlyInBold) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  const ExitCase& c = GetParam();
  DataDir dir(/*make_files=*/false);
  ASSERT_EQ(std::system((kD3init + " --calls 5 " + dir.path() + " >/dev/null").c_str()), 0);
  DorvenPane tmux(dir.path(), "dorven-title-", DorvenPane::Capture::kWithHistory);
  ASSERT_EQ(tmux.StartDorven(WithDirectory(c.exports, dir.path())), 0);
  if (c.at_main_menu) {
    ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(20))) << tmux.Screen();
    tmux.Keys("Escape");
  }
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), c.status);
  EXPECT_EQ(tmux.StandardError(), WithDirectory(c.error, dir.path()));
  const std::string after = tmux.Screen(/*with_attributes=*/true);
  if (c.title) {
    EXPECT_EQ(after.rfind("\x1b[1m CALL DORVEN ver 3.16np", 0), 0u) << after;
  } else {
    EXPECT_EQ(after.find("CALL DORVEN"), std::string::npos) << after;
  }
  EXPECT_EQ(after.find("\x1b[1m\n"), std::string::npos) << "a bold left on: " << after;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ExitTitle,
    ::testing::Values(ExitCase{"EscAtTheMainMenu", "", true, "0\n", "", true},
                      ExitCase{"NetdriveWithoutItsSlash", "export NETDRIVE=DIR/\nNETDRIVE=${NETDRIVE%/}\n", true, "0\n",
                               "", true},
                      ExitCase{"TerminalWithoutBold", kTerminalWithoutBold, true, "0\n", "", false},
                      ExitCase{"DumbTerminal", "export TERM=dumb\n", false, "1\n",
                               "dorven: terminal 'dumb' cannot address the cursor: a full-screen terminal such as "
                               "xterm or linux is needed\n",
                               false},
                      ExitCase{"NetdriveThatDoesNotExist", "export NETDRIVE=DIR/nodir\n", false, "1\n",
                               "dorven: DIR/nodir/D3.DBF: No such file or directory\n", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace callog_test
