// d3report --calls --csv read back by Python's csv module and compared, call by call,
// field by field and memo by memo, with the table as dbfread reads it; and the CSV
// quoting and memo line ends as the bytes show them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/report/report_test_support.h"

namespace report_test {
namespace {

const std::string kCheck = DORVEN_SOURCE_DIR "/tests/interop/report_csv_check.py";

// Values and memos that need quoting, accents in code page 437, line ends of each kind.
std::vector<KnownCall> QuotingCalls() {
  KnownCall quoted = Known("Dana \"Doc\" Weiss", "Smith, Jones & Co", "ANN", "03/04/95", "00:07", true);
  quoted.memo = "Said \"reboot\", then\r\nline two\r\n\r\nlast, line";
  KnownCall accents = Known("Ren\x82 M\x81ller", "Caf\x82 \x9A", "BOB", "03/04/95", "01:02");
  accents.memo = "na\x8Fve r\x82sum\x82\r\n";
  KnownCall bare = Known("Bare Ends", "", "BOB", "03/05/95", "00:01");
  bare.memo = "lone\rreturn\nand feed";
  return {quoted, accents, bare};
}

TEST(ReportCsv, EveryCallReadsBackAsDbfreadReadsTheTable) {
  ScratchDirectory scratch;
  const std::string dir = scratch / "calls";
  // Last, a memo of many blocks: past its run's piece, it is read by itself in pieces.
  std::vector<KnownCall> calls = QuotingCalls();
  KnownCall long_memo = Known("Long Memo", "", "ANN", "03/06/95", "00:30");
  for (int line = 0; long_memo.memo.size() < 60'000; ++line) {
    long_memo.memo += "line " + std::to_string(line) + ", \"quoted\" and \x84\r\n";
  }
  calls.push_back(long_memo);
  ASSERT_TRUE(MakeCallDirectory(dir, calls, 600, 10));
  const RunResult run = RunReportOn(scratch, "--calls --csv", dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  {
    std::ofstream csv(scratch / "calls.csv", std::ios::binary);
    csv << run.out;
  }
  const RunResult check = RunCommand(
      scratch, kPython + " " + Quoted(kCheck) + " " + Quoted(scratch / "calls.csv") + " " + Quoted(dir + "/D3.DBF"));
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("same: 544 calls"), std::string::npos) << check.out;  // 540 samples live, 4 known
}

TEST(ReportCsv, QuotesDoubledLineEndsAsLfAndRecordsEndInCrLf) {
  ScratchDirectory scratch;
  const std::string dir = scratch / "calls";
  ASSERT_TRUE(MakeCallDirectory(dir, QuotingCalls()));
  const RunResult run = RunReportOn(scratch, "--calls", dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string header =
      "Caller,Company,By,Address,City,State,Country,Zip,Phone/Fax,Serial No,Equipment,Software,Problem,Ok?,Start,Stop,"
      "ET,Memo\r\n";
  EXPECT_EQ(
      run.out,
      header +
          "\"Dana \"\"Doc\"\" Weiss\",\"Smith, Jones & Co\",ANN,,,,,,,,,,,YES,1995-03-04T09:00,1995-03-04T10:00,7,"
          "\"Said \"\"reboot\"\", then\nline two\n\nlast, line\"\r\n"
          "Ren\xC3\xA9 M\xC3\xBCller,Caf\xC3\xA9 \xC3\x9C,BOB,,,,,,,,,,,NO,1995-03-04T09:00,1995-03-04T10:00,62,"
          "\"na\xC3\x85ve r\xC3\xA9sum\xC3\xA9\n\"\r\n"
          "Bare Ends,,BOB,,,,,,,,,,,NO,1995-03-05T09:00,1995-03-05T10:00,1,\"lone\nreturn\nand feed\"\r\n");
}

}  // namespace
}  // namespace report_test
