// Find, browse and the report through a real terminal: dorven in tmux on a d3init
// directory, a call typed and saved, found again by a piece of its caller's name,
// written to a text file with f and Y and printed with o to a DORVEN_PRINTER file,
// then browsed to with End and written and printed again. Both files are compared
// with the bytes the layout gives for the call as stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "dorven_pane.h"

namespace callog_test {
namespace {

// The report of `call` (values as stored, at their widths), written out by hand.
std::string ExpectedReport(const CallRecord& call, const std::string& rec_no_text, std::string_view origin, bool paper,
                           const std::vector<std::string>& memo_lines) {
  auto v = [&call](CallFieldIndex field) { return call[field]; };
  std::string report = "Record Number: " + rec_no_text + "\r\n" + "Start: " + v(kStartDateField) + "   " +
                       v(kStartTimeField) + "  Stop: " + v(kStopDateField) + "   " + v(kStopTimeField) +
                       "  ET: " + v(kElapseTimeField) + "\r\n" + "Caller: " + v(kCallerField) +
                       "  Company: " + v(kCompanyField) + "  By: " + std::string(origin) + "\r\n" +
                       "Address: " + v(kAddressField) + "\r\n" + "City: " + v(kCityField) +
                       "  State: " + v(kStateField) + "  Country: " + v(kCountryField) + "  Zip: " + v(kZipField) +
                       "\r\n" + "Phone/Fax: " + v(kPhoneField) + "  Serial No: " + v(kSerialNoField) + "\r\n" +
                       "Equipment: " + v(kHardwareField) + "\r\n" + "Software: " + v(kSoftwareField) + "\r\n" +
                       "Problem: " + v(kProblemField) + "  Ok? " + (v(kClosedField) == "T" ? "YES" : "NO ") + "\r\n";
  if (paper) {
    for (int i = 0; i < 40; ++i) report += i == 0 ? "-" : " -";
  } else {
    report += std::string(76, '-');
  }
  report += "\r\n";
  for (const std::string& line : memo_lines) report += line + "\r\n";
  if (paper) report += "\f\r\n";  // every paper ends with a form feed
  return report;
}

TEST(FindBrowseTerminal, CallFoundBrowsedExportedAndPrinted) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir(/*make_files=*/false);
  ASSERT_EQ(std::system((kD3init + " --calls 5 " + dir.path() + " >/dev/null").c_str()), 0);
  const std::string printer = PrinterFile(dir);
  WriteBytes(printer, "");
  DorvenPane tmux(dir.path(), "dorven-find-e2e-", DorvenPane::Capture::kVisible);
  ASSERT_EQ(tmux.StartDorven("export NETNAME=E2E\nexport DORVEN_PRINTER=" + printer + "\n"), 0);
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>")) << tmux.Screen();

  // A call typed and stored: record 6.
  tmux.Keys("t");
  ASSERT_TRUE(tmux.WaitForText("Timer <ON >")) << tmux.Screen();
  tmux.Text("Zed Findme");
  tmux.Keys("Enter");
  tmux.Text("Terminal Co");
  tmux.Keys("C-p");
  ASSERT_TRUE(tmux.WaitForText("Press <ESCAPE> to transfer back")) << tmux.Screen();
  tmux.Text("first memo line");
  tmux.Keys("Enter");
  tmux.Text("second");
  tmux.Keys("C-j");  // Ctrl-Enter in the memo editor stores the call
  ASSERT_TRUE(tmux.WaitForText("Log Record added. TIMER IS NOW TOGGLED OFF!")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>")) << tmux.Screen();

  // Found again by a piece of the caller's name, written to a text file and printed.
  const std::string text_file = dir.path() + "E2E-006.TXT";
  tmux.Keys("f");
  ASSERT_TRUE(tmux.WaitForText("Find: Caller Company")) << tmux.Screen();
  tmux.Keys("c");
  ASSERT_TRUE(tmux.WaitForText("Enter a NAME:")) << tmux.Screen();
  tmux.Text("findme");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitForText("press <ANY KEY> for more, or <ENTER> for edit")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("ReadRec#   6"), std::string::npos) << tmux.Screen();
  tmux.Keys("f");
  ASSERT_TRUE(tmux.WaitForText("Produce a text file from the current record?")) << tmux.Screen();
  tmux.Keys("y");
  ASSERT_TRUE(tmux.WaitForText("Text file E2E-006.TXT written")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor([&] { return !ReadBytes(text_file).empty(); })) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("press <ANY KEY> for more")) << tmux.Screen();
  tmux.Keys("o");
  ASSERT_TRUE(tmux.WaitForText("Sent to the printer")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor([&] { return !ReadBytes(printer).empty(); })) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("press <ANY KEY> for more")) << tmux.Screen();
  tmux.Keys("Escape");  // ends the scan
  ASSERT_TRUE(tmux.WaitForText("Find <OFF>")) << tmux.Screen();
  const std::string from_find = ReadBytes(text_file);
  const size_t printed_from_find = ReadBytes(printer).size();

  // Browsed to with End, written again (replacing the file) and printed again.
  std::filesystem::remove(text_file);
  tmux.Keys("b");
  ASSERT_TRUE(tmux.WaitForText("BROWSE FUNCTION")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("ReadRec#   1")) << tmux.Screen();
  tmux.Keys("End");
  ASSERT_TRUE(tmux.WaitForText("ReadRec#   6")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Caller: Zed Findme"), std::string::npos) << tmux.Screen();
  tmux.Keys("F");
  ASSERT_TRUE(tmux.WaitForText("Produce a text file from the current record?")) << tmux.Screen();
  tmux.Keys("Y");
  ASSERT_TRUE(tmux.WaitFor([&] { return !ReadBytes(text_file).empty(); })) << tmux.Screen();
  tmux.Keys("O");
  ASSERT_TRUE(tmux.WaitFor([&] { return ReadBytes(printer).size() > printed_from_find; })) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>")) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 6u);
  const CallRecord& call = calls[5].values;
  EXPECT_EQ(calls[5].Trimmed(kCallerField), "Zed Findme");
  EXPECT_EQ(ReadMemoText(dir, call[kMemoField]), "first memo line\r\nsecond");
  const std::vector<std::string> memo = {"first memo line", "second"};
  // Find shows By trimmed, browse at its width.
  EXPECT_EQ(from_find, ExpectedReport(call, "   6", "E2E", false, memo));
  EXPECT_EQ(ReadBytes(text_file), ExpectedReport(call, "   6", Pad("E2E", 7), false, memo));
  EXPECT_EQ(ReadBytes(printer),
            ExpectedReport(call, "   6", "E2E", true, memo) + ExpectedReport(call, "   6", Pad("E2E", 7), true, memo));
}

}  // namespace
}  // namespace callog_test
