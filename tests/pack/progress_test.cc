// The pass's progress: a dot for every record examined and the counters of the last
// live one, written a batch of records at a time and ending as a write per record
// would have left them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "pack/memo_packer.h"
#include "pack/pack_texts.h"
#include "pack/plain_console.h"
#include "platform/clock.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/test_file_env.h"
#include "toolkit/toolkit.h"

namespace {

// Plain lines that count the writes they take.
class CountingLines : public std::stringbuf {
 public:
  int writes = 0;

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    ++writes;
    return std::stringbuf::xsputn(text, count);
  }
  int_type overflow(int_type c) override {
    ++writes;
    return std::stringbuf::overflow(c);
  }
};

// More records than one batch, the last live one past the first batch and the calls
// after it deleted: its counters stand before their dots.
TEST(PackProgress, GoesOutInBatchesWithTheLastLiveRecordsCountersAndEveryDot) {
  constexpr int kRecords = 1030;
  ScratchDirectory dir;
  std::vector<TestCall> calls;
  for (int n = 1; n <= kRecords; ++n) calls.push_back({"CALLER " + std::to_string(n), "memo", n > 1025 ? '*' : ' '});
  WriteCallFiles(dir.Path(), calls);

  PlainConsole console;
  platform::FakeClock clock({1994, 3, 15}, {9, 0, 0, 0});
  Toolkit toolkit(console, clock);
  CountingLines lines;
  std::ostream plain(&lines);
  MemoPacker packer(toolkit, dir.Path(), &plain, test_support::TestFileEnv());
  ASSERT_TRUE(packer.Run());

  EXPECT_EQ(lines.str(), SuccessLines(kRecords));
  EXPECT_LT(lines.writes, 20);  // not one a dot
  const platform::ScreenMemory& screen = toolkit.screen.Memory();
  EXPECT_EQ(screen.RowText(1).substr(2, 13), "TotalRec#1030");
  EXPECT_EQ(screen.RowText(1).substr(66, 12), "ReadRec#1025");
  // The rows between the progress line and the success line hold every dot.
  std::string between;
  bool after_progress = false;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    const std::string text = screen.RowText(row);
    if (text.starts_with(kSuccessLine)) break;
    if (after_progress) between += text;
    after_progress = after_progress || text.starts_with(kProgressLine);
  }
  EXPECT_EQ(between.find_first_not_of(". "), std::string::npos);
  EXPECT_EQ(std::count(between.begin(), between.end(), '.'), kRecords);
}

}  // namespace
