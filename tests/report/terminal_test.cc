// d3report's text table in a real terminal (tmux): the columns aligned, a bar of full
// blocks after each group's row scaled so that the widest total reaches the 80th
// column, none on the header and totals rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "report/utf8_text.h"
#include "tests/report/report_test_support.h"
#include "tests/support/tmux_session.h"

namespace report_test {
namespace {

std::string Blocks(int count) {
  std::string bar;
  for (int i = 0; i < count; ++i) bar += "\u2588";
  return bar;
}

TEST(ReportTerminal, BarsScaleToTheWidestTotalInTheRow) {
  ScratchDirectory scratch;
  const std::string dir = scratch / "calls";
  ASSERT_TRUE(MakeCallDirectory(
      dir, {Known("A", "", "ANN", "01/02/95", "03:30"), Known("B", "", "BOB", "01/02/95", "01:00"),
            Known("C", "", "CARL", "01/02/95", "00:20"), Known("D", "", "DORA", "01/02/95", "00:00")}));
  test_support::TmuxOptions options;
  options.socket_prefix = "d3report-test-";
  options.utf8 = true;
  options.remain_on_exit = true;
  options.history = true;
  test_support::TmuxSession tmux(options);
  const std::string ended = scratch / "ended";
  ASSERT_EQ(tmux.Start(kReport + " --by operator " + test_support::ShellQuote(dir) + "; echo $? > " +
                       test_support::ShellQuote(ended)),
            0);
  ASSERT_TRUE(tmux.WaitFor([&] { return std::filesystem::exists(ended) && std::filesystem::file_size(ended) > 0; }))
      << tmux.Screen();
  std::vector<std::string> lines = tmux.Lines();
  const auto header =
      std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("By ", 0) == 0; });
  ASSERT_NE(header, lines.end()) << tmux.Screen();
  lines.erase(lines.begin(), header);
  lines.resize(6);
  // 210 minutes fill the 50 columns left after the figures; 60 and 20 get their share,
  // no time no bar.
  const std::vector<std::string> expected = {
      "By     Calls  Total  Average",
      "ANN        1   3:30     3:30  " + Blocks(50),
      "BOB        1   1:00     1:00  " + Blocks(14),
      "CARL       1   0:20     0:20  " + Blocks(5),
      "DORA       1   0:00     0:00",
      "Total      4   4:50     1:13",
  };
  EXPECT_EQ(lines, expected) << tmux.Screen();
  EXPECT_EQ(Utf8Length(lines[1]), 80u);
}

}  // namespace
}  // namespace report_test
