// The sums of d3report, run as a program on a table of known calls: every grouping, the
// two-digit years on either side of the pivot, date ranges, --open, the calls whose
// date or time cannot be read, the deleted call never counted, and an empty table.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/report/report_test_support.h"

namespace report_test {
namespace {

// Dates either side of the century pivot and of an ISO year's end (1 January 2000 is a
// Saturday of 1999's week 52), an ET and a date that cannot be read, and a deleted call.
const std::vector<KnownCall>& Calls() {
  static const std::vector<KnownCall> kCalls = {
      Known("Anna Berg", "Acme", "ANN", "12/30/99", "01:30", true),
      Known("Anna Berg", "Acme", "BOB", "12/31/99", "00:45"),
      Known("Carl Dahl", "Zeta", "ANN", "01/01/00", "02:00"),
      Known("Carl Dahl", "", "BOB", "01/03/00", "00:10", true),
      Known("\x90lise Roy", "Acme", "ANN", "02/15/80", "  :  "),
      Known("Ghost", "Acme", "ANN", "12/31/99", "09:00", false, true),
      Known("Zoe", "Zeta", "CARL", "  /  /  ", "00:20"),
      Known("Yuri", "Zeta", "BOB", "12/31/79", "00:05"),
  };
  return kCalls;
}

struct SumsCase {
  std::string name;
  std::string arguments;
  std::vector<std::string> rows;  // after the header, the totals last
};

void PrintTo(const SumsCase& c, std::ostream* os) { *os << c.name; }

const std::string kTotalAll = "Total,7,4:50,0:48,290";

const SumsCase kSumsCases[] = {
    {"ByDay",
     "--csv",
     {"1980-02-15,1,,,0", "1999-12-30,1,1:30,1:30,90", "1999-12-31,1,0:45,0:45,45", "2000-01-01,1,2:00,2:00,120",
      "2000-01-03,1,0:10,0:10,10", "2079-12-31,1,0:05,0:05,5", "(no date),1,0:20,0:20,20", kTotalAll}},
    {"ByIsoWeek",
     "--csv --by week",
     {"1980-W07,1,,,0", "1999-W52,3,4:15,1:25,255", "2000-W01,1,0:10,0:10,10", "2079-W52,1,0:05,0:05,5",
      "(no date),1,0:20,0:20,20", kTotalAll}},
    {"ByMonth",
     "--csv --by=month",
     {"1980-02,1,,,0", "1999-12,2,2:15,1:08,135", "2000-01,2,2:10,1:05,130", "2079-12,1,0:05,0:05,5",
      "(no date),1,0:20,0:20,20", kTotalAll}},
    {"ByOperator",
     "--csv --by operator",
     {"ANN,3,3:30,1:45,210", "BOB,3,1:00,0:20,60", "CARL,1,0:20,0:20,20", kTotalAll}},
    {"ByCompany",
     "--csv --by company",
     {"(none),1,0:10,0:10,10", "Acme,3,2:15,1:08,135", "Zeta,3,2:25,0:48,145", kTotalAll}},
    {"ByCallerAccentsFolded",
     "--csv --by caller",
     {"Anna Berg,2,2:15,1:08,135", "Carl Dahl,2,2:10,1:05,130", "\xC3\x89lise Roy,1,,,0", "Yuri,1,0:05,0:05,5",
      "Zoe,1,0:20,0:20,20", kTotalAll}},
    {"OpenOnly",
     "--csv --open",
     {"1980-02-15,1,,,0", "1999-12-31,1,0:45,0:45,45", "2000-01-01,1,2:00,2:00,120", "2079-12-31,1,0:05,0:05,5",
      "(no date),1,0:20,0:20,20", "Total,5,3:10,0:48,190"}},
    {"RangeAcrossTheCentury",
     "--csv --from 1999-12-31 --to 2000-01-01",
     {"1999-12-31,1,0:45,0:45,45", "2000-01-01,1,2:00,2:00,120", "Total,2,2:45,1:23,165"}},
    {"YearSeventyNineIsTwentySeventyNine",
     "--csv --from 2079-01-01",
     {"2079-12-31,1,0:05,0:05,5", "Total,1,0:05,0:05,5"}},
    {"YearEightyIsNineteenEighty", "--csv --to 1980-12-31", {"1980-02-15,1,,,0", "Total,1,,,0"}},
    {"RangeOpenByWeek",
     "--csv --by week --open --from=2000-01-01",
     {"1999-W52,1,2:00,2:00,120", "2079-W52,1,0:05,0:05,5", "Total,2,2:05,1:03,125"}},
};

class ReportSums : public ::testing::TestWithParam<SumsCase> {};

TEST_P(ReportSums, RowsAreTheKnownSums) {
  const SumsCase& c = GetParam();
  ScratchDirectory scratch;
  ASSERT_TRUE(MakeCallDirectory(scratch.Path().string(), Calls()));
  const RunResult run = RunReportOn(scratch, c.arguments, scratch.Path().string());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines = CsvLines(run.out);
  ASSERT_FALSE(lines.empty());
  lines.erase(lines.begin());
  EXPECT_EQ(lines, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Groupings, ReportSums, ::testing::ValuesIn(kSumsCases),
                         [](const auto& info) { return info.param.name; });

TEST(ReportNotes, UnreadableTimesAndDatesAreNamedOnStandardError) {
  ScratchDirectory scratch;
  ASSERT_TRUE(MakeCallDirectory(scratch.Path().string(), Calls()));
  const RunResult all = RunReportOn(scratch, "", scratch.Path().string());
  ASSERT_EQ(all.exit_code, 0);
  EXPECT_EQ(all.err, "d3report: note: 1 call with an ET that cannot be read: counted, their time left out\n");
  const RunResult range = RunReportOn(scratch, "--from 1999-01-01", scratch.Path().string());
  ASSERT_EQ(range.exit_code, 0);
  EXPECT_NE(range.err.find("d3report: note: 1 call with a start date that cannot be read: left out of the date range"),
            std::string::npos)
      << range.err;
}

TEST(ReportHeader, NamesTheGroupWithTheFormsLabel) {
  ScratchDirectory scratch;
  ASSERT_TRUE(MakeCallDirectory(scratch.Path().string(), Calls()));
  const struct {
    std::string by, header;
  } cases[] = {{"day", "Day"},     {"week", "Week"},       {"month", "Month"},
               {"operator", "By"}, {"company", "Company"}, {"caller", "Caller"}};
  for (const auto& c : cases) {
    const RunResult run = RunReportOn(scratch, "--csv --by " + c.by, scratch.Path().string());
    ASSERT_EQ(run.exit_code, 0) << c.by;
    EXPECT_EQ(CsvLines(run.out).front(), c.header + ",Calls,Total,Average,Total minutes") << c.by;
  }
}

TEST(ReportEmptyTable, GivesTheTotalsRowAlone) {
  ScratchDirectory scratch;
  ASSERT_TRUE(MakeCallDirectory(scratch.Path().string(), {}));
  const RunResult csv = RunReportOn(scratch, "--csv", scratch.Path().string());
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.out, "Day,Calls,Total,Average,Total minutes\r\nTotal,0,,,0\r\n");
  const RunResult text = RunReportOn(scratch, "", scratch.Path().string());
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(text.out, "Day    Calls  Total  Average\nTotal      0      -        -\n");
  const RunResult calls = RunReportOn(scratch, "--calls --csv", scratch.Path().string());
  ASSERT_EQ(calls.exit_code, 0) << calls.err;
  EXPECT_EQ(CsvLines(calls.out).size(), 1u);
  EXPECT_EQ(csv.err + text.err + calls.err, "");
}

TEST(ReportPlainText, ColumnsAlignWithoutBarsWhenNotATerminal) {
  ScratchDirectory scratch;
  ASSERT_TRUE(MakeCallDirectory(scratch.Path().string(), Calls()));
  const RunResult run = RunReportOn(scratch, "--by operator", scratch.Path().string());
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out,
            "By     Calls  Total  Average\n"
            "ANN        3   3:30     1:45\n"
            "BOB        3   1:00     0:20\n"
            "CARL       1   0:20     0:20\n"
            "Total      7   4:50     0:48\n");
}

TEST(ReportDirectory, NetdriveIsTheDefaultAndAnArgumentGoesFirst) {
  ScratchDirectory scratch;
  ASSERT_TRUE(MakeCallDirectory(scratch / "calls", Calls()));
  ASSERT_TRUE(MakeCallDirectory(scratch / "other", {}));
  const RunResult netdrive = RunCommand(scratch, "NETDRIVE=" + Quoted(scratch / "calls") + " " + kReport + " --csv");
  EXPECT_EQ(netdrive.exit_code, 0) << netdrive.err;
  EXPECT_EQ(CsvLines(netdrive.out).back(), kTotalAll);
  const RunResult argument = RunCommand(
      scratch, "NETDRIVE=" + Quoted(scratch / "calls") + " " + kReport + " --csv " + Quoted(scratch / "other/"));
  EXPECT_EQ(argument.exit_code, 0) << argument.err;
  EXPECT_EQ(CsvLines(argument.out).back(), "Total,0,,,0");
  const RunResult current =
      RunCommand(scratch, "cd " + Quoted(scratch / "calls") + " && env -u NETDRIVE " + kReport + " --csv");
  EXPECT_EQ(CsvLines(current.out).back(), kTotalAll);
}

}  // namespace
}  // namespace report_test

namespace report_test {
namespace {

// Another dBase tool may pad a value with NULs where the stores pad with blanks: the
// same name is one group.
TEST(ReportNames, PaddedWithNulsOrBlanksAreOneGroup) {
  ScratchDirectory scratch;
  const std::string dir = scratch.Path().string();
  ASSERT_TRUE(MakeCallDirectory(
      dir, {Known("A", "Acme", "ANN", "01/02/95", "00:10"), Known("B", "Acme", "ANN", "01/02/95", "00:20")}));
  {
    std::fstream table(dir + "/D3.DBF", std::ios::in | std::ios::out | std::ios::binary);
    table.seekp(kCallHeaderLength + kCallRecordLength + CallFieldOffset(kCompanyField) + 4);
    const std::string nuls(kCallFields[kCompanyField].width - 4, '\0');
    table.write(nuls.data(), static_cast<std::streamsize>(nuls.size()));
  }
  const RunResult run = RunReportOn(scratch, "--csv --by company", dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(CsvLines(run.out), (std::vector<std::string>{"Company,Calls,Total,Average,Total minutes",
                                                         "Acme,2,0:30,0:15,30", "Total,2,0:30,0:15,30"}));
}

}  // namespace
}  // namespace report_test
