// d3report's exit statuses and its refusals, run as a program: usage errors (2), call
// files that cannot be read or are damaged (1, one line naming the file), and the files
// left byte for byte as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/report/report_test_support.h"
#include "tests/support/four_bytes.h"

namespace report_test {
namespace {

using tools_test::ReadBytes;

std::vector<KnownCall> TwoCalls() {
  KnownCall first = Known("Anna Berg", "Acme", "ANN", "12/30/99", "01:30");
  first.memo = "Printer offline.\r\n";
  KnownCall second = Known("Carl Dahl", "Zeta", "BOB", "01/01/00", "00:10");
  second.memo = "Second memo.";
  return {first, second};
}

TEST(ReportCommandLine, ExitStatusAndWhereTheTextGoes) {
  ScratchDirectory scratch;
  ASSERT_TRUE(MakeCallDirectory(scratch / "calls", TwoCalls()));
  const struct {
    std::string arguments;
    int exit_code;
    std::string out_holds, err_holds;
  } cases[] = {
      {"--help", 0, "usage: d3report [OPTION...] [DIR]", ""},
      {"-h --bogus", 0, "The manual page: man d3report\n", ""},
      {"--version", 0, "d3report (Dorven call log) ", ""},
      {"--by year", 2, "", "d3report: --by takes day, week, month, operator, company or caller, not 'year'\nusage:"},
      {"--by", 2, "", "d3report: --by needs a value"},
      {"--from 1999-13-01", 2, "", "d3report: --from takes a date as YYYY-MM-DD, not '1999-13-01'"},
      {"--to 02/30/99", 2, "", "--to takes a date as YYYY-MM-DD"},
      {"--from 2000-01-02 --to 2000-01-01", 2, "", "d3report: --from comes after --to"},
      {"--bogus", 2, "", "d3report: unknown option '--bogus'"},
      {Quoted(scratch / "calls") + " " + Quoted(scratch / "calls"), 2, "", "d3report: one directory only"},
      {Quoted(scratch / "nothing"), 1, "", "d3report: " + scratch / "nothing" + "/D3.DBF: No such file or directory\n"},
      {Quoted(scratch / "calls"), 0, "Total", ""},
  };
  for (const auto& c : cases) {
    const RunResult run = RunReportOn(scratch, c.arguments, "");
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << "\n" << run.err;
    EXPECT_NE(run.out.find(c.out_holds), std::string::npos) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.err.find(c.err_holds), std::string::npos) << c.arguments << "\n" << run.err;
    if (c.exit_code == 2) {
      EXPECT_EQ(run.out, "") << c.arguments;
    }
    if (c.exit_code == 1) {
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
  }
}

void PutBytes(const std::string& path, int64_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each damage, and the file the one line of the refusal must name.
struct Damage {
  std::string name;
  std::function<void(const std::string& dir)> apply;
  std::string arguments;
  std::string file;  // D3.DBF or D3.DBT
};

TEST(ReportDamage, IsRefusedWithOneLineNamingTheFileAndNothingWritten) {
  constexpr int64_t kFirstRecord = kCallHeaderLength;
  const int64_t memo_field = kFirstRecord + CallFieldOffset(kMemoField);
  const Damage cases[] = {
      {"RecordCountPastTheRecords",
       [](const std::string& dir) { test_support::PutFour(dir + "/D3.DBF", kRecordCountOffset, 9); }, "", "D3.DBF"},
      {"RecordLengthZero",
       [](const std::string& dir) { PutBytes(dir + "/D3.DBF", kRecordLengthOffset, std::string(2, '\0')); }, "--calls",
       "D3.DBF"},
      {"MemoFileMissing", [](const std::string& dir) { std::filesystem::remove(dir + "/D3.DBT"); }, "", "D3.DBT"},
      {"MemoReferenceToBlockZero",
       [memo_field](const std::string& dir) { PutBytes(dir + "/D3.DBF", memo_field, "         0"); }, "--calls",
       "D3.DBT"},
      {"FieldDirectoryWithoutTheCallFields",
       [](const std::string& dir) { PutBytes(dir + "/D3.DBF", kHeaderSize, "NOTCALLER"); }, "", "D3.DBF"},
  };
  for (const Damage& c : cases) {
    ScratchDirectory scratch;
    const std::string dir = scratch / "calls";
    ASSERT_TRUE(MakeCallDirectory(dir, TwoCalls()));
    c.apply(dir);
    const auto table = ReadBytes(dir + "/D3.DBF");
    const auto memo = ReadBytes(dir + "/D3.DBT");
    const RunResult run = RunReportOn(scratch, c.arguments, dir);
    EXPECT_EQ(run.exit_code, 1) << c.name << "\n" << run.err;
    EXPECT_EQ(run.err.rfind("d3report: " + dir + "/" + c.file + ": ", 0), 0u) << c.name << "\n" << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": one line\n" << run.err;
    EXPECT_EQ(ReadBytes(dir + "/D3.DBF"), table) << c.name;
    EXPECT_EQ(ReadBytes(dir + "/D3.DBT"), memo) << c.name;
  }
}

TEST(ReportDamage, MemoPastTheEndOfTheMemoFileIsTheEmptyMemo) {
  ScratchDirectory scratch;
  const std::string dir = scratch / "calls";
  ASSERT_TRUE(MakeCallDirectory(dir, TwoCalls()));
  PutBytes(dir + "/D3.DBF", kCallHeaderLength + CallFieldOffset(kMemoField), "     99999");
  const RunResult run = RunReportOn(scratch, "--calls", dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> lines = CsvLines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(lines[1].size() - 4), ",90,") << lines[1];  // the ET in minutes, then no memo
}

}  // namespace
}  // namespace report_test
