// The call list through a real terminal: dorven in tmux on a d3init directory of 30
// calls, L in browse, PgDn, O and O again, Enter back on the highlighted call.
#include <gtest/gtest.h>

#include "dorven_pane.h"

namespace callog_test {
namespace {

// The record numbers on the list's rows (screen rows 4 to 21) as the terminal shows them.
std::vector<int> ListedNumbers(const std::vector<std::string>& lines) {
  std::vector<int> numbers;
  for (size_t row = 4; row <= 21 && row <= lines.size(); ++row) {
    const std::string& line = lines[row - 1];
    // The frame's side is three bytes in UTF-8; the number's eight columns follow it.
    const size_t from = line.find("\xE2\x94\x82");
    if (from == std::string::npos) continue;
    const std::string number = line.substr(from + 3, 8);
    if (number.find_first_not_of(' ') == std::string::npos) continue;
    numbers.push_back(std::stoi(number));
  }
  return numbers;
}

TEST(CallListTerminal, ListedPagedFilteredAndLeftOnTheHighlightedCall) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir(/*make_files=*/false);
  ASSERT_EQ(std::system((kD3init + " --calls 30 " + dir.path() + " >/dev/null").c_str()), 0);
  DorvenPane tmux(dir.path(), "dorven-list-e2e-", DorvenPane::Capture::kVisible);
  ASSERT_EQ(tmux.StartDorven(), 0);
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>")) << tmux.Screen();
  tmux.Keys("b");
  ASSERT_TRUE(tmux.WaitForText("ReadRec#   1")) << tmux.Screen();
  tmux.Keys("Down");
  tmux.Keys("Down");
  ASSERT_TRUE(tmux.WaitForText("ReadRec#   3")) << tmux.Screen();

  tmux.Keys("l");
  ASSERT_TRUE(tmux.WaitForText("CALL LIST")) << tmux.Screen();
  std::vector<std::string> lines = tmux.Lines();
  ASSERT_GE(lines.size(), 25u) << tmux.Screen();
  EXPECT_NE(lines[1].find("Problem: "), std::string::npos) << tmux.Screen();
  EXPECT_NE(lines[2].find("Rec# Date     Time  By      Caller          Company      Problem      Ok?"),
            std::string::npos)
      << tmux.Screen();
  EXPECT_NE(lines[22].find("[ESC] back"), std::string::npos) << tmux.Screen();
  std::vector<int> first_page;
  for (int n = 3; n <= 20; ++n) first_page.push_back(n);
  EXPECT_EQ(ListedNumbers(lines), first_page) << tmux.Screen();

  tmux.Keys("PgDn");  // ten calls more: the page ends at 30, the highlight stays on the top row
  ASSERT_TRUE(tmux.WaitForText("ReadRec#  13")) << tmux.Screen();
  std::vector<int> last_page;
  for (int n = 13; n <= 30; ++n) last_page.push_back(n);
  EXPECT_EQ(ListedNumbers(tmux.Lines()), last_page) << tmux.Screen();

  tmux.Keys("o");
  ASSERT_TRUE(tmux.WaitForText("OPEN CALLS")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("Open only <ON >")) << tmux.Screen();
  lines = tmux.Lines();
  const std::vector<int> open = ListedNumbers(lines);
  ASSERT_FALSE(open.empty()) << tmux.Screen();
  for (size_t i = 0; i < open.size(); ++i) {
    EXPECT_NE(lines[3 + i].find(" NO "), std::string::npos) << lines[3 + i];
    EXPECT_EQ(lines[3 + i].find(" YES "), std::string::npos) << lines[3 + i];
  }
  tmux.Keys("o");
  ASSERT_TRUE(tmux.WaitForText("CALL LIST")) << tmux.Screen();

  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitForText("BROWSE FUNCTION")) << tmux.Screen();
  const std::string browse = tmux.Screen();
  EXPECT_NE(browse.find("Caller: "), std::string::npos) << browse;
  EXPECT_NE(browse.find("MEMO FIELD"), std::string::npos) << browse;
  EXPECT_EQ(browse.find("Rec# Date"), std::string::npos) << browse;
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>")) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");
}

}  // namespace
}  // namespace callog_test
