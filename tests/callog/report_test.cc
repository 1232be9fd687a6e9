// The record report: the text file's name, its bytes from find and browse, the paper
// with its rule, memo and ending for each memo state, the printer stand-in (a file, a
// command, not ready), /P and /T, and the text files that cannot be written.
#include <gtest/gtest.h>

#include <thread>

#include "callog/screens/export_file_name.h"
#include "find_browse_fixture.h"
#include "platform/files.h"
#include "tests/support/test_file_env.h"

namespace callog_test {
namespace {

const std::string kTextRule = std::string(76, '-') + "\r\n";
const std::string kPaperRule = "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n";

// A call with every value the report shows.
CallRecord ReportCall(bool closed) {
  CallRecord call = SampleCall();
  call[kAddressField] = "12 High Street";
  call[kCityField] = "Springfield";
  call[kStateField] = "IL";
  call[kZipField] = "62701";
  call[kPhoneField] = "555-0100 / 555-0101";
  call[kSerialNoField] = "SN-4711";
  call[kHardwareField] = "PC 486";
  call[kSoftwareField] = "DOS 6.2";
  call[kClosedField] = closed ? "T" : "F";
  return call;
}
const std::string kReportMemo = "First line\r\nSecond line\r\n" + std::string(100, 'w') + "\r\nlast";
const std::string kReportMemoLines =
    "First line\r\nSecond line\r\n" + std::string(76, 'w') + "\r\nlast\r\n";  // at most 76 of a line

// Lines 1 to 9 for ReportCall as stored (every value at its field's width). `origin` is
// the By value: find shows it trimmed, browse at its width.
std::string ReportLines(const std::string& rec_no_text, bool closed, std::string_view origin) {
  return "Record Number: " + rec_no_text + "\r\n" + "Start: 03/07/94   09:58  Stop: 03/07/94   10:13  ET: 00:15\r\n" +
         "Caller: " + Pad("J. SMITHSON", 24) + "  Company: " + Pad("Acme Inc", 20) + "  By: " + std::string(origin) +
         "\r\n" + "Address: " + Pad("12 High Street", 67) + "\r\n" + "City: " + Pad("Springfield", 18) +
         "  State: " + Pad("IL", 9) + "  Country: " + Pad("US", 6) + "  Zip: " + Pad("62701", 10) + "\r\n" +
         "Phone/Fax: " + Pad("555-0100 / 555-0101", 33) + "  Serial No: " + Pad("SN-4711", 19) + "\r\n" +
         "Equipment: " + Pad("PC 486", 65) + "\r\n" + "Software: " + Pad("DOS 6.2", 66) + "\r\n" +
         "Problem: " + Pad("Printer jams", 58) + "  Ok? " + (closed ? "YES" : "NO ") + "\r\n";
}

struct FileNameCase {
  std::string netdrive;
  std::string netname;
  int32_t rec_no;
  std::string name;
};

TEST(ExportFileName, FromNetdriveNetnameAndTheRecordNumber) {
  const FileNameCase cases[] = {
      {"F:\\CALLS\\", "JOHNSMITH", 7, "F:\\CALLS\\JOHN-007.TXT"},  // a plain prefix on every system
      {"", "", 57, "DORV-057.TXT"},
      {"F:\\CALLS", "", 7, "F:\\CALLSDORV-007.TXT"},
      {"/data/calls/", "AL", 5, "/data/calls/AL-005.TXT"},
      {"", "", 1234, "DORV-1234.TXT"},  // no 8.3 cut
      {"", "", 1000, "DORV-1000.TXT"},  // every digit: records 1000 and 10000 have files of their own
      {"", "", 10000, "DORV-10000.TXT"},
      {"", "", 12345, "DORV-12345.TXT"},
      {"", "", 123456, "DORV-123456.TXT"},
      {"", "a/b\\", 7, "a_b_-007.TXT"},  // NETNAME never changes the path
      {"", std::string("\x01\x1F\x7F", 3) + "x", 7, "___x-007.TXT"},
      {"", std::string("A\0B", 3), 7, "A_B-007.TXT"},
      {"", "..", 7, "..-007.TXT"},
      {std::string(75, 'd') + "/", "JOHN", 7, std::string(75, 'd') + "/JOHN-007.TXT"},  // no cut to 80
  };
  for (const FileNameCase& c : cases) {
    EXPECT_EQ(ExportFileName(c.netdrive, c.netname, c.rec_no), c.name) << c.netdrive << " " << c.netname;
  }
}

class Report : public ::testing::Test {
 protected:
  // Record 7 is ReportCall; records 1 to 6 are numbered calls.
  void StoreRecord7(bool closed) {
    StoreNumberedCalls(dir_, 6);
    ASSERT_EQ(AddStoredCall(dir_, ReportCall(closed), kReportMemo), 7);
  }
  std::unique_ptr<Station> MakeStation(std::map<std::string, std::string> environment = {},
                                       std::vector<std::string> parameters = {}) {
    auto station = std::make_unique<Station>(dir_.path(), Day(1994, 3, 8), At(11, 0, 5),
                                             WithPrinter(dir_, std::move(environment)), std::move(parameters));
    station->Open();
    DrawMemoBorder(station->toolkit, station->program.Scheme().normal_attr);
    return station;
  }
  // Find by company at the hit on record 7 (the first one, from the newest down).
  static void FindAcme(Station& station) {
    station.Type("oAcme");
    station.Key(kKeyEnter);
    station.Wait(std::chrono::milliseconds(1));  // past the scan's poll
  }
  std::string Printed() const { return ReadBytes(PrinterFile(dir_)); }
  // A text file or a print, failed or not, leaves the table operations after it as
  // they were.
  static void ExpectTheTableReadsOn(Station& station) {
    const LoadedCall call = station.program.Store().Load(7);
    EXPECT_TRUE(call.Live());
    EXPECT_FALSE(call.failure.has_value());
  }

  DataDir dir_;
};

TEST_F(Report, TextFileFromFindIsNamedFromNetnameAndHoldsTheStoredCall) {
  StoreRecord7(/*closed=*/true);
  auto station = MakeStation({{"NETNAME", "JOHNSMITH"}});
  FindAcme(*station);
  station->Type("fy");
  station->Key(kKeyEsc);
  station->program.RunFind();
  EXPECT_EQ(ReadBytes(dir_.path() + "JOHN-007.TXT"), ReportLines("   7", true, "ANNE") + kTextRule + kReportMemoLines);
  ExpectTheTableReadsOn(*station);
  // The memo border the question covered is given back.
  EXPECT_EQ(MemoryRow(*station, 10), kMemoBorderRow);
}

TEST_F(Report, TextFileFromBrowseOfAnOpenCall) {
  StoreRecord7(/*closed=*/false);
  auto station = MakeStation();
  station->Key(kKeyEnd);
  station->Type("Fy");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  // Browse shows By at its width; without NETNAME the prefix is DORV.
  EXPECT_EQ(ReadBytes(dir_.path() + "DORV-007.TXT"),
            ReportLines("   7", false, "ANNE   ") + kTextRule + kReportMemoLines);
}

// Neither NETDRIVE nor NETNAME set when the file is written: it goes to the current
// directory.
TEST_F(Report, TextFileWithNothingSetGoesToTheCurrentDirectory) {
  StoreNumberedCalls(dir_, 56);
  ASSERT_EQ(AddStoredCall(dir_, ReportCall(false), kReportMemo), 57);
  const std::string name = "DORV-057.TXT";
  std::filesystem::remove(name);
  Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();  // the data files from elsewhere; NETDRIVE is read again for the export
  station.environment.erase("NETDRIVE");
  station.Key(kKeyEnd);
  station.Type("fY");
  station.Key(kKeyEsc);
  station.program.RunBrowse();
  const std::string written = ReadBytes(name);
  std::filesystem::remove(name);
  EXPECT_EQ(written, ReportLines("  57", false, "ANNE   ") + kTextRule + kReportMemoLines);
}

// Records 10000 and 1000 of one table write files of their own, each holding its call.
TEST_F(Report, TextFileNameKeepsEveryDigitOfTheRecordNumber) {
  DataDir big(/*make_files=*/false);
  DataDirectoryOptions options;
  options.calls = 10000;
  options.force = true;
  ASSERT_TRUE(MakeDataDirectory(big.path(), options).Ok());
  Station station(big.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Key(kKeyEnd);
  station.Type("fy");
  for (int page = 0; page < 450; ++page) station.Key(kKeyPgUp);  // 20 records a page
  station.Type("fy");
  station.Key(kKeyEsc);
  station.program.RunBrowse();
  EXPECT_EQ(station.program.Browse().ResumePosition(), 1000);
  EXPECT_EQ(ReadBytes(big.path() + "DORV-10000.TXT").substr(0, 22), "Record Number: 10000\r\n");
  EXPECT_EQ(ReadBytes(big.path() + "DORV-1000.TXT").substr(0, 21), "Record Number: 1000\r\n");
}

// NETDRIVE, read again for the text file, names the data directory without its slash:
// the file goes into that directory.
TEST_F(Report, TextFileGoesIntoANetdriveDirectoryNamedWithoutItsSlash) {
  StoreRecord7(/*closed=*/true);
  auto station = MakeStation();
  station->environment["NETDRIVE"] = dir_.path().substr(0, dir_.path().size() - 1);
  station->Key(kKeyEnd);
  station->Type("fy");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  EXPECT_EQ(ReadBytes(dir_.path() + "DORV-007.TXT").substr(0, 21), "Record Number:    7\r\n");
  EXPECT_EQ(ErrorBoxRow(*station, 13).find("ERROR"), std::string::npos);
}

// A text file name longer than 255 characters is refused with the box of a path not
// found, though its directory is there: nothing is written.
TEST_F(Report, TextFileNameLongerThan255CharactersIsNotCreated) {
  StoreRecord7(/*closed=*/true);
  DataDir deep(/*make_files=*/false, 250);
  auto station = MakeStation();
  station->environment["NETDRIVE"] = deep.path();
  ASSERT_GT(deep.path().size() + std::string_view("DORV-007.TXT").size(), 255u);
  station->Key(kKeyEnd);
  station->Type("fy");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  EXPECT_EQ(ErrorBoxRow(*station, 13).substr(20, 22), " ERROR WITH DBF FILES ");
  EXPECT_EQ(ErrorBoxRow(*station, 15).substr(26, 12), " Error #  3.");
  EXPECT_EQ(ErrorBoxRow(*station, 17).substr(20, 24), " Text File Not Created! ");
  EXPECT_TRUE(std::filesystem::is_empty(deep.path()));
  ExpectTheTableReadsOn(*station);
}

TEST_F(Report, ExportingAgainReplacesTheFile) {
  StoreRecord7(true);
  WriteBytes(dir_.path() + "DORV-007.TXT", std::string(20000, 'x'));
  auto station = MakeStation();
  FindAcme(*station);
  station->Type("fyfy");
  station->Key(kKeyEsc);
  station->program.RunFind();
  EXPECT_EQ(ReadBytes(dir_.path() + "DORV-007.TXT"), ReportLines("   7", true, "ANNE") + kTextRule + kReportMemoLines);
}

TEST_F(Report, AnsweringNoOrEnterWritesNoFileButRedrawsTheBorder) {
  StoreRecord7(true);
  auto station = MakeStation();
  FindAcme(*station);
  station->Type("fn");
  station->Type("f");
  station->Key(kKeyEnter);
  station->Key(kKeyEsc);
  station->program.RunFind();
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "DORV-007.TXT"));
  EXPECT_EQ(MemoryRow(*station, 10), kMemoBorderRow);
  EXPECT_TRUE(station->console.ScriptDone());
}

TEST_F(Report, PaperFromFindHasTheSpacedRuleTheStoredMemoAndAFormFeed) {
  StoreRecord7(true);
  auto station = MakeStation();
  FindAcme(*station);
  station->Type("o");
  station->Key(kKeyEsc);
  station->program.RunFind();
  EXPECT_EQ(Printed(), ReportLines("   7", true, "ANNE") + kPaperRule + kReportMemoLines + "\f\r\n");
  // The sweep sounded first: 17 tones from 50 Hz up to 690 Hz.
  int sweep_tones = 0;
  for (const auto& tone : station->console.Tones()) sweep_tones += tone.hertz >= 50 ? 1 : 0;
  EXPECT_EQ(sweep_tones, 17);
}

TEST_F(Report, EmptyMemoGivesOneEmptyLine) {
  ASSERT_EQ(AddStoredCall(dir_, ReportCall(false), ""), 1);
  auto station = MakeStation();
  station->Type("o");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  EXPECT_EQ(Printed(), ReportLines("   1", false, "ANNE   ") + kPaperRule + "\r\n" + "\f\r\n");
}

// What comes after the rule on paper.
std::string AfterTheRule(const std::string& printed) {
  const size_t rule = printed.find(kPaperRule);
  return rule == std::string::npos ? "(no rule)" : printed.substr(rule + kPaperRule.size());
}

// Paper during record entry takes the memo of the call under entry as the operator sees
// it: the editor's buffer once the memo has been in the editor (then a form feed), the
// empty memo of a new call whose memo was never opened, a revision's stored memo.
TEST_F(Report, PaperDuringEntryTakesTheMemoOfTheCallUnderEntry) {
  ASSERT_EQ(AddStoredCall(dir_, ReportCall(false), "stored memo"), 1);
  {
    auto station = MakeStation();
    station->Type("T");
    station->Key(kKeyCtrlO);  // memo never opened
    station->Key(kKeyCtrlP);
    station->Type("typed");
    station->Key(kKeyEnter);
    station->Type("memo");
    station->Key(kKeyEsc);
    station->Key(kKeyCtrlO);  // memo edited
    station->Key(kKeyEsc);    // parks
    station->QuitLosingParked();
    station->program.MainLoop();
    const std::string printed = Printed();
    const size_t second = printed.find("Record Number:", 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(AfterTheRule(printed.substr(0, second)), "\r\n\f\r\n");
    EXPECT_EQ(AfterTheRule(printed.substr(second)), "typed\r\nmemo\r\n\f\r\n");
  }
  WriteBytes(PrinterFile(dir_), "");
  {
    auto station = MakeStation();
    station->Key(kKeyCtrlO);  // a revision's memo not yet edited
    station->Key(kKeyEsc);    // parks
    station->QuitLosingParked();
    station->Revise(1);
    station->program.MainLoop();
    EXPECT_EQ(AfterTheRule(Printed()), "stored memo\r\n\f\r\n");
    EXPECT_EQ(Printed().substr(0, 21), "Record Number:    1\r\n");
  }
}

// A new call has no record number until it is stored, whatever call was shown before;
// a revision prints its own.
TEST_F(Report, PaperOfANewCallHasNoRecordNumberAndARevisionItsOwn) {
  StoreRecord7(/*closed=*/true);
  auto station = MakeStation();
  station->Type("B");  // browse shows record 7
  station->Key(kKeyEnd);
  station->Key(kKeyEsc);
  station->Type("T");  // a new call, printed and aborted
  station->Key(kKeyCtrlO);
  station->Key(kKeyCtrlT);
  station->Type("y");
  station->Type("B");  // record 6 into entry, printed and aborted
  station->Key(kKeyUp);
  station->Key(kKeyEnter);
  station->Key(kKeyCtrlO);
  station->Key(kKeyCtrlT);
  station->Type("y");
  station->Key(kKeyEsc);
  station->program.MainLoop();
  EXPECT_TRUE(station->console.ScriptDone());
  EXPECT_EQ(Printed().substr(0, 21), "Record Number:     \r\n");
  EXPECT_EQ(PrintedRecordNumbers(dir_), (std::vector<int32_t>{0, 6}));
}

// While an entry with an edited memo is parked, browse prints the call it shows with
// that call's stored memo, never the parked editor's buffer.
TEST_F(Report, PaperFromBrowseWhileAnEntryIsParkedTakesTheShownCallsMemo) {
  ASSERT_EQ(AddStoredCall(dir_, ReportCall(false), "stored memo"), 1);
  auto station = MakeStation();
  station->Type("T");
  station->Key(kKeyCtrlP);
  station->Type("parked text");
  station->Key(kKeyEsc);
  station->Key(kKeyEsc);  // parks
  station->Type("B");
  station->Type("o");
  station->Key(kKeyEsc);
  station->QuitLosingParked();
  station->program.MainLoop();
  EXPECT_EQ(AfterTheRule(Printed()), "stored memo\r\n\f\r\n");
}

TEST_F(Report, OptionPPrintsNothingAndOptionTOffersNoFile) {
  StoreRecord7(true);
  for (const char* option : {"/P", "/t"}) {
    WriteBytes(PrinterFile(dir_), "");
    auto station = MakeStation({}, {option});
    station->Key(kKeyEnd);
    station->Type(option[1] == 'P' ? "o" : "fy");
    station->Key(kKeyEsc);
    station->program.RunBrowse();
    if (option[1] == 'P') {
      EXPECT_EQ(Printed(), "");
      EXPECT_TRUE(station->console.Tones().empty());  // not even the sweep
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir_.path() + "DORV-007.TXT"));
      EXPECT_EQ(MemoryRow(*station, 10).find("Produce"), std::string::npos);
    }
    EXPECT_EQ(MemoryRow(*station, 1).substr(66, 12), "ReadRec#   7") << option;  // the y of /T did not move either
  }
}

TEST_F(Report, PrinterThatIsNotThereTakesNothingAndSaysNothing) {
  StoreRecord7(true);
  const std::string absent = dir_.path() + "no-printer";
  auto station = MakeStation({{"DORVEN_PRINTER", absent}});
  station->Key(kKeyEnd);
  station->Type("o");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  EXPECT_FALSE(std::filesystem::exists(absent));  // a printer is never created
  EXPECT_EQ(Printed(), "");
  EXPECT_FALSE(station->console.Tones().empty());  // the sweep has sounded
  EXPECT_EQ(ErrorBoxRow(*station, 13).find("ERROR"), std::string::npos);
  ExpectTheTableReadsOn(*station);
}

TEST_F(Report, PrinterFileIsAppendedTo) {
  StoreRecord7(true);
  WriteBytes(PrinterFile(dir_), "earlier\r\n");
  auto station = std::make_unique<Station>(dir_.path(), Day(1994, 3, 8), At(11, 0, 5),
                                           std::map<std::string, std::string>{{"DORVEN_PRINTER", PrinterFile(dir_)}});
  station->Open();
  station->Key(kKeyEnd);
  station->Type("oo");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  const std::string report = ReportLines("   7", true, "ANNE   ") + kPaperRule + kReportMemoLines + "\f\r\n";
  EXPECT_EQ(Printed(), "earlier\r\n" + report + report);
}

// "|" and a command: the command is started for the report and reads it on its input;
// what it says itself does not reach the screen.
TEST_F(Report, PrinterCommandReceivesEachReport) {
  StoreRecord7(true);
  const std::string out = dir_.path() + "piped.txt";
  auto station = MakeStation({{"DORVEN_PRINTER", "|cat >> '" + out + "'; echo noise; echo more >&2"}});
  station->Key(kKeyEnd);
  station->Type("o");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  const std::string report = ReportLines("   7", true, "ANNE   ") + kPaperRule + kReportMemoLines + "\f\r\n";
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadBytes(out).size() < report.size() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(ReadBytes(out), report);
  EXPECT_EQ(Printed(), "");
}

// A command that ends without reading its input neither blocks nor ends the program.
TEST_F(Report, PrinterCommandThatReadsNothingIsHarmless) {
  StoreRecord7(true);
  auto station = MakeStation({{"DORVEN_PRINTER", "|exit 3"}});
  station->Key(kKeyEnd);
  for (int i = 0; i < 5; ++i) station->Type("o");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  EXPECT_TRUE(station->console.ScriptDone());
}

// The status of the failed creation is not kept for later table operations to see.
TEST_F(Report, TextFileThatCannotBeCreatedShowsTheBoxAndKeepsNoStatus) {
  StoreRecord7(true);
  auto station = MakeStation();
  station->environment["NETDRIVE"] = dir_.path() + "missing/";  // read again for the export
  station->Key(kKeyEnd);
  station->Type("fy");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  ExpectTheTableReadsOn(*station);
  EXPECT_EQ(ErrorBoxRow(*station, 13).substr(20, 22), " ERROR WITH DBF FILES ");
  EXPECT_EQ(ErrorBoxRow(*station, 15).substr(26, 12), " Error #  3.");
  EXPECT_EQ(ErrorBoxRow(*station, 17).substr(20, 24), " Text File Not Created! ");
  EXPECT_EQ(MemoryRow(*station, 1).substr(66, 12), "ReadRec#   7");
  EXPECT_TRUE(station->console.ScriptDone());
}

TEST_F(Report, TextFileThatCannotBeWrittenShowsTheBoxAndChangesNothingElse) {
  StoreRecord7(true);
  auto station = MakeStation();
  test_support::SetTestFaultHook([](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    return op == platform::FileOp::kWrite && path.ends_with(".TXT") ? 101 : 0;
  });
  station->Key(kKeyEnd);
  station->Type("fy");
  station->Key(kKeyEsc);
  station->program.RunBrowse();
  test_support::SetTestFaultHook({});
  EXPECT_EQ(ErrorBoxRow(*station, 15).substr(26, 12), " Error #101.");
  EXPECT_EQ(ErrorBoxRow(*station, 17).substr(20, 24), " Text File Not Written! ");
  ExpectTheTableReadsOn(*station);
  EXPECT_TRUE(station->console.ScriptDone());
}

}  // namespace
}  // namespace callog_test

namespace callog_test {
namespace {

// What a text file and a print say on the message row, and a text file of the same
// name (record numbers move at a pack) replaced only when the operator says so.
class ReportSays : public ::testing::Test {
 protected:
  ReportSays() { StoreNumberedCalls(dir_, 3); }
  // Browse on record 1 with `keys`, then ESC.
  void BrowseWith(WatchedStation& station, std::initializer_list<uint16_t> keys) {
    station.program.Startup().ChooseColourScheme();
    ASSERT_TRUE(station.program.Startup().OpenCallFiles());
    station.script.PushKeys(keys);
    station.script.PushKey(kKeyEsc);
    (void)station.program.Browse().Run(false);
    station.program.Startup().CloseCallFiles();
    EXPECT_TRUE(station.script.ScriptDone());
  }
  std::string TextFile() const { return dir_.path() + "DORV-001.TXT"; }

  DataDir dir_;
};

TEST_F(ReportSays, TextFileNamesItselfAndAsksBeforeReplacingOne) {
  {
    WatchedStation station(dir_);
    BrowseWith(station, {'f', 'y'});
    EXPECT_TRUE(station.Showed(23, "Text file DORV-001.TXT written")) << "no name shown";
    ASSERT_FALSE(station.console.at_keys.empty());
    EXPECT_EQ(station.console.at_keys.back().RowText(23), station.console.at_keys.front().RowText(23))
        << "the message row is given back";
  }
  const std::string written = ReadBytes(TextFile());
  ASSERT_NE(written.find("CALLER 1"), std::string::npos);
  const struct {
    uint16_t answer;
    bool replaced;
  } answers[] = {{'n', false}, {kKeyEnter, false}, {'y', true}};
  for (const auto& a : answers) {
    WriteBytes(TextFile(), "another call's file");
    WatchedStation station(dir_);
    BrowseWith(station, {'f', 'y', a.answer});
    EXPECT_TRUE(station.Showed(23, " DORV-001.TXT exists: overwrite? [N] ")) << a.answer;
    EXPECT_EQ(ReadBytes(TextFile()), a.replaced ? written : "another call's file") << a.answer;
    EXPECT_EQ(station.Showed(23, "Text file DORV-001.TXT written"), a.replaced) << a.answer;
  }
}

TEST_F(ReportSays, PrintSaysWhereItWent) {
  WriteBytes(PrinterFile(dir_), "");
  {
    WatchedStation station(dir_, PrinterFile(dir_));
    BrowseWith(station, {'o'});
    EXPECT_TRUE(station.Showed(23, " Sent to the printer "));
    EXPECT_EQ(PrintedRecordNumbers(dir_), std::vector<int32_t>{1});
  }
  {
    WatchedStation station(dir_, dir_.path() + "no-such-dir/printer");  // a printer that is not there
    BrowseWith(station, {'o'});
    EXPECT_TRUE(station.Showed(23, " Not printed: the printer is not ready "));
    EXPECT_FALSE(station.Showed(23, " Sent to the printer "));
  }
}

}  // namespace
}  // namespace callog_test
