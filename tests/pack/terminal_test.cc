// d3pack on a real terminal: the shell lines come once the screen is given back, below
// the lines of the packer's last screen, and stay in view.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/pack/pack_fixture.h"
#include "tests/support/grant_all_locks.h"
#include "tests/support/tmux_session.h"

namespace {

using test_support::ShellQuote;

// The pane's lines once d3pack, run with the command prefix `prefix`, has ended in
// `directory`, the scrolled ones too; and its exit status.
struct PackPane {
  std::vector<std::string> lines;
  std::string status;
};
PackPane PaneAfterPack(const ScratchDirectory& directory, const std::string& prefix = "",
                       const std::string& arguments = "") {
  test_support::TmuxOptions options;
  options.socket_prefix = "d3pack-test-";
  options.history = true;
  options.remain_on_exit = true;
  options.utf8 = true;
  test_support::TmuxSession tmux(options);
  const std::string ended = directory.Path() + ".ended";
  const std::string program = std::string(DORVEN_BINARY_DIR) + "/d3pack";
  EXPECT_EQ(tmux.Start("cd " + ShellQuote(directory.Path()) + " && " + prefix + ShellQuote(program) + arguments +
                       "; echo $? > " + ShellQuote(ended)),
            0);
  EXPECT_TRUE(tmux.WaitFor([&] { return !FileBytes(ended).empty(); })) << tmux.Screen();
  PackPane pane{tmux.Lines(), FileBytes(ended)};
  std::filesystem::remove(ended);
  return pane;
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

// The lines that hold anything, but for the note tmux leaves once the pane's command ended.
std::vector<std::string> Written(const std::vector<std::string>& lines) {
  std::vector<std::string> written;
  for (const std::string& line : lines) {
    if (!line.empty() && !line.starts_with("Pane is dead")) written.push_back(line);
  }
  return written;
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
  const std::vector<std::string> lines = PaneAfterPack(dir_).lines;
  const int box = LineHolding(lines, "Problem Opening DBF's");
  const int failure = LineStarting(lines, "d3pack: D3.DBT: No such file or directory");
  EXPECT_GE(box, 0);
  EXPECT_GT(failure, box);
}

TEST_F(PackOnATerminal, SummaryFollowsTheLastScreen) {
  const std::vector<std::string> lines = PaneAfterPack(dir_).lines;
  const int success = LineStarting(lines, "Success! DORVEN3 Memo Fields Packed.");
  const int summary = LineStarting(lines, "d3pack: 1 call kept, 1 removed; D3.DBT ");
  EXPECT_GE(success, 0);
  EXPECT_GT(summary, success);
}

// --quiet on a terminal: no screen and no summary; a failure still names its cause.
TEST_F(PackOnATerminal, QuietShowsNothingButAFailure) {
  const PackPane packed = PaneAfterPack(dir_, "", " --quiet");
  EXPECT_EQ(packed.status, "0\n");
  EXPECT_EQ(Written(packed.lines), std::vector<std::string>{});
  EXPECT_EQ(ReadStoredCalls(dir_.Path()).size(), 1u);  // the pack was done

  std::filesystem::remove(dir_.File("D3.DBT"));
  const PackPane failed = PaneAfterPack(dir_, "", " --quiet");
  EXPECT_EQ(failed.status, "1\n");
  EXPECT_EQ(Written(failed.lines), std::vector<std::string>{"d3pack: D3.DBT: No such file or directory"});
}

// Locks all granted and none enforced: the refusal follows its box, and nothing changed.
TEST_F(PackOnATerminal, LockRefusalFollowsItsBox) {
  const Snapshot before = TakeSnapshot(dir_.Path());
  const PackPane pane = PaneAfterPack(dir_, test_support::GrantAllLocksPrefix());
  // The pane drops the box's trailing blank and wraps the refusal at 80 columns.
  const int box = LineHolding(pane.lines, " Locks do not work on this drive!");
  const std::string refusal = "d3pack: .: byte-range locks do not exclude other programs here; pack refused";
  const int first = LineStarting(pane.lines, refusal.substr(0, 80));
  EXPECT_GE(box, 0);
  ASSERT_GT(first, box);
  ASSERT_LT(first + 1, static_cast<int>(pane.lines.size()));
  EXPECT_EQ(pane.lines[first] + pane.lines[first + 1], refusal);
  EXPECT_EQ(pane.status, "1\n");
  EXPECT_EQ(TakeSnapshot(dir_.Path()), before);
}

}  // namespace
