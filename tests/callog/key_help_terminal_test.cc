// F1 at the main menu through a real terminal: dorven in tmux, the menu's body naming
// the keys, F1 in each spelling terminals send (and ?) opening the box of the menu's
// keys, and any key giving the screen back as it was, the clock's row aside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorven_pane.h"

namespace callog_test {
namespace {

constexpr const char* kBodyKeys = "T new call   F find   B browse   F1 help   ESC quit";
constexpr const char* kBoxTitle = "MAIN MENU KEYS";

// The pane's rows but the clock's (row 2), which runs on meanwhile.
std::vector<std::string> WithoutTheClock(std::vector<std::string> lines) {
  if (lines.size() > 1) lines.erase(lines.begin() + 1);
  return lines;
}

TEST(KeyHelpTerminal, F1AtTheMainMenuOpensTheKeysAndAnyKeyGivesTheScreenBack) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir;
  DorvenPane tmux(dir.path(), "dorven-help-", DorvenPane::Capture::kVisible);
  ASSERT_EQ(tmux.StartDorven(), 0);
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(20))) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText(kBodyKeys)) << tmux.Screen();
  const std::vector<std::string> before = WithoutTheClock(tmux.Lines());

  // send-keys F1 (the pane's own spelling), then xterm's SS3, the vt220 and the linux
  // console's, each in one write; then ?.
  const struct {
    const char* name;
    std::string keys;
    bool literal;
  } help_keys[] = {
      {"F1", "F1", false},        {"ss3", "\x1bOP", true},      {"vt220", "\x1b[11~", true},
      {"linux", "\x1b[[A", true}, {"question mark", "?", true},
  };
  for (const auto& help : help_keys) {
    if (help.literal) {
      tmux.Text(help.keys);
    } else {
      tmux.Keys(help.keys);
    }
    ASSERT_TRUE(tmux.WaitForText(kBoxTitle)) << help.name << "\n" << tmux.Screen();
    const std::string shown = tmux.Screen();
    EXPECT_NE(shown.find("T        new call, or resume the parked one"), std::string::npos) << shown;
    EXPECT_NE(shown.find("F1 or ?  this help"), std::string::npos) << shown;
    tmux.Text("x");
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Screen().find(kBoxTitle) == std::string::npos; })) << tmux.Screen();
    EXPECT_EQ(WithoutTheClock(tmux.Lines()), before) << help.name << "\n" << tmux.Screen();
  }

  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");
}

}  // namespace
}  // namespace callog_test
