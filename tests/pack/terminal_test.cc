// d3pack on a real terminal: the shell lines come once the screen is given back, below
// the lines of the packer's last screen, and stay in view.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/pack/pack_fixture.h"
#include "tests/support/tmux_session.h"

namespace {

using test_support::ShellQuote;

// The pane's lines once d3pack has ended in `directory`, the scrolled ones too.
std::vector<std::string> PaneAfterPack(const ScratchDirectory& directory) {
  test_support::TmuxOptions options;
  options.SocketPrefix = "d3pack-test-";
  options.History = true;
  options.RemainOnExit = true;
  options.Utf8 = true;
  test_support::TmuxSession tmux(options);
  const std::string ended = directory.Path() + ".ended";
  const std::string program = std::string(DORVEN_BINARY_DIR) + "/d3pack";
  EXPECT_EQ(tmux.Start("cd " + ShellQuote(directory.Path()) + " && " + ShellQuote(program) + "; echo $? > " +
                       ShellQuote(ended)),
            0);
  EXPECT_TRUE(tmux.WaitFor([&] { return std::filesystem::exists(ended); })) << tmux.Screen();
  std::filesystem::remove(ended);
  return tmux.Lines();
}

// Where the first line starting with `text` is; -1 when none does.
int LineStarting(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(text, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

int LineHolding(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

class PackOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::TmuxInstalled()) << test_support::kTmuxMissing;
    WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
  }
  ScratchDirectory dir_;
};

TEST_F(PackOnATerminal, FailureLineFollowsTheLastScreen) {
  std::filesystem::remove(dir_.File("D3.DBT"));
  const std::vector<std::string> lines = PaneAfterPack(dir_);
  const int box = LineHolding(lines, "Problem Opening DBF's");
  const int failure = LineStarting(lines, "d3pack: D3.DBT: No such file or directory");
  EXPECT_GE(box, 0);
  EXPECT_GT(failure, box);
}

TEST_F(PackOnATerminal, SummaryFollowsTheLastScreen) {
  const std::vector<std::string> lines = PaneAfterPack(dir_);
  const int success = LineStarting(lines, "Success! DORVEN3 Memo Fields Packed.");
  const int summary = LineStarting(lines, "d3pack: 1 call kept, 1 removed; D3.DBT ");
  EXPECT_GE(success, 0);
  EXPECT_GT(summary, success);
}

}  // namespace
