// Find: the choice prompt, the scan from the newest record down, what matches, the
// keys at a hit and during the scan, and the hand-over into record entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "find_browse_fixture.h"
#include "tests/support/test_file_env.h"

namespace callog_test {
namespace {

class Find : public ::testing::Test {
 protected:
  Find() : station_(dir_.path(), Day(1994, 3, 8), At(11, 0, 5), WithPrinter(dir_)) {}

  // Opens the station; the find screen then runs as the main menu's F runs it.
  void Open() { station_.Open(); }
  // The find screen on the keys pushed, with no entry parked: what it hands back.
  FindResult RunFind(bool parked = false) { return station_.program.Find().Run(parked); }
  // The choice letter, the search text and ENTER.
  void Search(std::string_view letter, std::string_view text) {
    station_.Type(letter);
    station_.Type(text);
    station_.Key(kKeyEnter);
  }
  // Keys waiting while the scan runs are taken by its poll before each record; a clock
  // step holds the keys after it back until the program waits for a key (at a hit, or
  // at "Finished...").
  void WhenItWaits(std::string_view keys) {
    station_.Wait(std::chrono::milliseconds(1));
    station_.Type(keys);
  }
  void WhenItWaits(uint16_t key) {
    station_.Wait(std::chrono::milliseconds(1));
    station_.Key(key);
  }
  // At a hit: print it, then go on to the next older one.
  void PrintAndGoOn() { WhenItWaits("o "); }

  DataDir dir_;
  Station station_;
};

TEST_F(Find, HitsComeNewestFirstAndDeletedRecordsNeverShow) {
  StoreNumberedCalls(dir_, 12, {11});
  Open();
  Search("c", "caller 1");  // CALLER 1, 10, 11 (deleted) and 12
  for (int i = 0; i < 3; ++i) PrintAndGoOn();
  WhenItWaits("k");  // "Finished, press a key to continue..."
  const FindResult result = RunFind();
  EXPECT_EQ(PrintedRecordNumbers(dir_), (std::vector<int32_t>{12, 10, 1}));
  EXPECT_TRUE(station_.console.ScriptDone());
  EXPECT_FALSE(result.chosen);
  EXPECT_EQ(result.last_rec_no, 0);  // the scan ran to its end
}

TEST_F(Find, DeletedRecordIsPassedOverEvenWhenItMatches) {
  StoreNumberedCalls(dir_, 3, {2});
  Open();
  Search("o", "company");
  for (int i = 0; i < 2; ++i) PrintAndGoOn();
  WhenItWaits("k");
  station_.program.RunFind();
  EXPECT_EQ(PrintedRecordNumbers(dir_), (std::vector<int32_t>{3, 1}));
  EXPECT_TRUE(station_.console.ScriptDone());
}

// One stored call, one search: ENTER at a hit takes it for entry, so whether find hands
// a call back tells whether the record matched (without a hit the ENTER answers
// "Finished...").
struct MatchCase {
  std::string name;
  CallFieldIndex field;
  std::string value;
  std::string letter;
  std::string text;
  bool hit;
};

class FindMatches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FindMatches, AsTheUpperCasedValueCutTo61Characters) {
  const MatchCase& c = GetParam();
  DataDir dir;
  CallRecord call = SampleCall();
  if (c.field != kMemoField) call[c.field] = c.value;
  ASSERT_EQ(AddStoredCall(dir, call, c.field == kMemoField ? c.value : "memo"), 1);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Type(c.letter);
  station.Type(c.text);
  station.Key(kKeyEnter);
  station.Wait(std::chrono::milliseconds(1));  // not taken by the scan's poll
  station.Key(kKeyEnter);
  const FindResult result = station.program.Find().Run(false);
  EXPECT_EQ(result.chosen.has_value(), c.hit);
  EXPECT_EQ(result.last_rec_no, c.hit ? 1 : 0);
  EXPECT_TRUE(station.console.ScriptDone());
}

const std::string k61 = std::string(55, 'x') + "ABCDEF";  // the 56th to the 61st character
// A memo of many lines, the words searched for on its last.
const std::string kLongMemo = [] {
  std::string memo;
  for (int line = 0; line < 40; ++line) memo += "line " + std::to_string(line) + " of the call\r\n";
  return memo + "told them to reset the MODEM";
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, FindMatches,
    ::testing::Values(MatchCase{"SmithFindsSmithson", kCallerField, "J. SMITHSON", "c", "smith", true},
                      MatchCase{"AcmeFindsTheCompany", kCompanyField, "Acme Inc", "O", "acme", true},
                      MatchCase{"TextNotInTheField", kCallerField, "J. SMITHSON", "c", "jones", false},
                      MatchCase{"OtherFieldIsNotSearched", kCompanyField, "Acme Inc", "c", "acme", false},
                      MatchCase{"SoftwareWithinItsFirst61", kSoftwareField, k61 + "GHIJ", "s", "cdef", true},
                      MatchCase{"SoftwarePastThe61st", kSoftwareField, k61 + "GHIJ", "s", "fg", false},
                      MatchCase{"EquipmentPastThe61st", kHardwareField, k61 + "GHIJ", "e", "ghij", false},
                      MatchCase{"TrailingBlanksOfTheFieldCount", kProblemField, "Printer jams", "p", "jams   ", true},
                      MatchCase{"AccentedSmallLetterMatchesItsCapital", kCallerField,
                                "M\x9A"
                                "LLER",
                                "c", "m\x81ller", true},
                      MatchCase{"BlanksInsideMustMatch", kCallerField, "J. SMITHSON", "c", "j.smith", false},
                      // The fields a caller names besides the first five.
                      MatchCase{"MemoAnywhereInItsText", kMemoField, kLongMemo, "m", "reset the modem", true},
                      MatchCase{"MemoTextNotThere", kMemoField, kLongMemo, "M", "printer", false},
                      MatchCase{"CallWithoutAMemo", kMemoField, "", "m", " ", false},
                      MatchCase{"MemoIsNotSearchedByProblem", kMemoField, kLongMemo, "p", "modem", false},
                      MatchCase{"SerialNumber", kSerialNoField, "SN-4471-B", "r", "4471", true},
                      MatchCase{"ByTheOperator", kOriginField, "JD", "b", "jd", true},
                      MatchCase{"PhoneNumber", kPhoneField, "(555) 010-0134", "H", "0134", true},
                      MatchCase{"StartDateAsTyped", kStartDateField, "03/08/94", "d", "03/08/94", true},
                      MatchCase{"PartOfTheStartDate", kStartDateField, "03/08/94", "d", "/94", true},
                      MatchCase{"OtherStartDate", kStartDateField, "03/08/94", "d", "03/09", false},
                      // Accents are ignored on both sides, as case is.
                      MatchCase{"PlainTextFindsAccentedValue", kProblemField,
                                "probl\x8A"
                                "me r\x82seau",
                                "p", "PROBLEME RESEAU", true},
                      MatchCase{"AccentedTextFindsPlainValue", kCallerField, "MULLER", "c", "m\x81ller", true},
                      MatchCase{"AccentedCapitalFindsPlainValue", kCompanyField, "Cafe Nord", "o", "caf\x90", true},
                      MatchCase{"TildeIgnored", kCallerField,
                                "Pe\xA4"
                                "a",
                                "c", "PENA", true},
                      MatchCase{"AccentsInTheMemo", kMemoField, "le mod\x8Am ne r\x82pond pas", "m", "modem ne repond",
                                true},
                      MatchCase{"OtherLetterStillDiffers", kCallerField, "M\x9ALLER", "c", "maller", false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST_F(Find, EscAtAHitEndsTheScanWithoutFinished) {
  StoreNumberedCalls(dir_, 3);
  Open();
  Search("c", "caller");
  WhenItWaits(kKeyEsc);  // at the hit on record 3
  WhenItWaits("q");      // would answer "Finished..." if it were shown
  const FindResult result = RunFind();
  EXPECT_FALSE(station_.console.ScriptDone());
  EXPECT_FALSE(result.chosen);
  EXPECT_EQ(result.last_rec_no, 3);
}

TEST_F(Find, EscTypedDuringTheScanStopsItBetweenTwoRecords) {
  StoreNumberedCalls(dir_, 5);
  Open();
  Search("c", "nobody");
  station_.Key(kKeyEsc);  // waiting when the scan polls before record 5
  WhenItWaits("q");
  const FindResult result = RunFind();
  EXPECT_FALSE(station_.console.ScriptDone());  // no "Finished..."
  EXPECT_EQ(result.last_rec_no, 5);
  EXPECT_FALSE(result.chosen);
}

// Keys typed while the scan runs are thrown away at the poll before a record, and that
// record is still examined. A clock step holds the later keys back until a hit waits.
TEST_F(Find, KeysTypedDuringTheScanMissNoRecord) {
  StoreNumberedCalls(dir_, 12);
  ChangeStoredField(dir_, 12, kProblemField, "lost key");
  ChangeStoredField(dir_, 11, kProblemField, "lost key");
  ChangeStoredField(dir_, 1, kProblemField, "lost key");
  Open();
  Search("p", "LOST");
  station_.Type("x");  // taken by the poll before record 12
  station_.Wait(std::chrono::milliseconds(1));
  PrintAndGoOn();      // the hit on record 12
  station_.Type("y");  // taken by the poll before record 11
  station_.Wait(std::chrono::milliseconds(1));
  PrintAndGoOn();       // the hit on record 11
  station_.Type("zz");  // taken before records 10 and 9
  station_.Wait(std::chrono::milliseconds(1));
  PrintAndGoOn();    // the hit on record 1
  WhenItWaits("k");  // "Finished..."
  station_.program.RunFind();
  EXPECT_EQ(PrintedRecordNumbers(dir_), (std::vector<int32_t>{12, 11, 1}));
  EXPECT_TRUE(station_.console.ScriptDone());
}

// The counters go to screen memory for every record; the terminal is drawn at most
// about 20 times a second of the scan, never once a record (the fake clock stands still).
TEST_F(Find, ScanDoesNotDrawTheTerminalForEveryRecord) {
  StoreNumberedCalls(dir_, 300);
  Open();
  Search("c", "nobody");
  WhenItWaits("k");
  const int presents_before = station_.console.PresentCount();
  station_.program.RunFind();
  EXPECT_LT(station_.console.PresentCount() - presents_before, 20);
  EXPECT_EQ(MemoryRow(station_, 1).substr(2, 13), "TotalRec# 300");
  EXPECT_EQ(MemoryRow(station_, 1).substr(66, 12), "ReadRec#   1");
}

// The scan reads the table in runs of 256 records from the newest down: on 600 records
// the runs are 600-345, 344-89 and a short one, 88-1.
constexpr int kRunTable = 600;

TEST_F(Find, HitsAtBothEndsOfEveryRunShowAndDeletedOnesBesideThemDoNot) {
  StoreNumberedCalls(dir_, kRunTable);
  for (int32_t rec_no : {600, 346, 345, 344, 89, 88, 87, 1}) ChangeStoredField(dir_, rec_no, kProblemField, "edge");
  MarkRecord(dir_, 346);
  MarkRecord(dir_, 87);
  Open();
  Search("p", "EDGE");
  for (int i = 0; i < 6; ++i) PrintAndGoOn();
  WhenItWaits("k");
  const FindResult result = RunFind();
  EXPECT_EQ(PrintedRecordNumbers(dir_), (std::vector<int32_t>{600, 345, 344, 89, 88, 1}));
  EXPECT_TRUE(station_.console.ScriptDone());
  EXPECT_EQ(result.last_rec_no, 0);
}

// A run that comes slowly from the disk starts the read-ahead of the records below the
// scan, on a thread of its own: the hits and their order stay as they are, and the
// thread is gone when the scan ends.
TEST_F(Find, ReadAheadOfASlowDiskChangesNoHitAndEndsWithTheScan) {
  const auto threads = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator{});
  };
  StoreNumberedCalls(dir_, kRunTable);
  for (int32_t rec_no : {600, 345, 344, 89, 1}) ChangeStoredField(dir_, rec_no, kProblemField, "edge");
  Open();
  const auto threads_before = threads();
  std::vector<int64_t> threads_during_scan;
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kRead && path.ends_with("D3.DBF")) {
      station_.clock.Advance(1000);  // a millisecond a read: each run came from the disk
      threads_during_scan.push_back(threads());
    }
    return 0;
  });
  Search("p", "EDGE");
  for (int i = 0; i < 5; ++i) PrintAndGoOn();
  WhenItWaits("k");
  const FindResult result = RunFind();
  test_support::SetTestFaultHook({});
  EXPECT_EQ(PrintedRecordNumbers(dir_), (std::vector<int32_t>{600, 345, 344, 89, 1}));
  EXPECT_TRUE(station_.console.ScriptDone());
  EXPECT_EQ(result.last_rec_no, 0);
  ASSERT_FALSE(threads_during_scan.empty());
  EXPECT_EQ(threads_during_scan.back(), threads_before + 1);
  EXPECT_EQ(threads(), threads_before);
}

TEST_F(Find, ScanReadsTheTableInRunsNotRecordByRecord) {
  StoreNumberedCalls(dir_, kRunTable);
  Open();
  int table_reads = 0;
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kRead && path.ends_with("D3.DBF")) ++table_reads;
    return 0;
  });
  Search("c", "nobody");
  WhenItWaits("k");
  RunFind();
  test_support::SetTestFaultHook({});
  EXPECT_TRUE(station_.console.ScriptDone());
  EXPECT_LE(table_reads, kRunTable / 100);
}

// Each run is read when the scan reaches it: a record another station changed while the
// newer runs were examined is found as it now stands, a record it deleted is not.
TEST_F(Find, RecordsChangedBeforeTheirRunIsReachedAreSeenAsTheyNowStand) {
  StoreNumberedCalls(dir_, kRunTable);
  ChangeStoredField(dir_, 50, kProblemField, "late change");
  Open();
  int table_reads = 0;
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    // Before the second run is read: the other station's writes.
    if (op == platform::FileOp::kRead && path.ends_with("D3.DBF") && ++table_reads == 2) {
      ChangeStoredField(dir_, 100, kProblemField, "late change");
      MarkRecord(dir_, 50);
    }
    return 0;
  });
  Search("p", "LATE");
  PrintAndGoOn();
  WhenItWaits("k");
  RunFind();
  test_support::SetTestFaultHook({});
  EXPECT_EQ(PrintedRecordNumbers(dir_), (std::vector<int32_t>{100}));
  EXPECT_TRUE(station_.console.ScriptDone());
}

// Keys typed during the scan are taken one a poll: ESC after 100 others stops the scan
// inside the first run, with the counters of the last live record examined on the screen.
TEST_F(Find, EscInsideARunStopsThereWithTheLastLiveRecordsCounters) {
  StoreNumberedCalls(dir_, kRunTable, {501});
  Open();
  Search("c", "nobody");
  station_.Type(std::string(100, 'x'));  // taken before records 600 to 501
  station_.Key(kKeyEsc);                 // taken before record 500
  WhenItWaits("q");
  const FindResult result = RunFind();
  EXPECT_FALSE(station_.console.ScriptDone());  // no "Finished..."
  EXPECT_EQ(result.last_rec_no, 500);
  EXPECT_EQ(station_.Row(1).substr(66, 12), "ReadRec# 502");
  EXPECT_EQ(station_.Row(1).substr(2, 13), "TotalRec# 600");
}

TEST_F(Find, PrintAndExportCanBeUsedSeveralTimesAtOneHit) {
  StoreNumberedCalls(dir_, 2);
  Open();
  Search("c", "caller 2");
  WhenItWaits("ofyOFn ");  // " ": more; record 1 is no hit
  WhenItWaits("k");
  station_.program.RunFind();
  EXPECT_EQ(PrintedRecordNumbers(dir_), (std::vector<int32_t>{2, 2}));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "DORV-002.TXT"));
  EXPECT_TRUE(station_.console.ScriptDone());
}

TEST_F(Find, EnterAtAHitHandsItToRecordEntry) {
  StoreNumberedCalls(dir_, 3);
  Open();
  Search("c", "caller 2");
  WhenItWaits(kKeyEnter);
  const FindResult result = RunFind();
  ASSERT_TRUE(result.chosen);
  const FoundCall& found = *result.chosen;
  EXPECT_FALSE(found.from_browse);  // entry says "changing from FIND to EDIT mode!"
  EXPECT_EQ(found.call.rec_no, 2);
  EXPECT_EQ(result.last_rec_no, 2);
  EXPECT_EQ(TrimRight(found.call.values[kCallerField]), "CALLER 2");
  EXPECT_EQ(found.call.values[kOriginField], "ANNE");  // trimmed when the hit was shown
  EXPECT_EQ(found.call.bytes[0], ' ');
  EXPECT_TRUE(station_.console.ScriptDone());
}

// The revision opens in the caller field, also after an entry that ended in another.
TEST_F(Find, EnterAtAHitThroughTheMainLoopOpensTheRevision) {
  StoreNumberedCalls(dir_, 3);
  Open();
  station_.Type("T");
  station_.Enters(8);  // to the ninth field
  station_.Key(kKeyCtrlT);
  station_.Type("y");  // aborted there
  station_.Type("F");
  Search("c", "caller 2");
  WhenItWaits(kKeyEnter);  // the revision opens in the caller field
  station_.Type(" JR");
  station_.SaveAndEnd("R");
  const std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "CALLER 2 JR");
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "CALLER 1");
  EXPECT_EQ(calls[2].Trimmed(kCallerField), "CALLER 3");
}

TEST_F(Find, EnterAtAHitInEscapeModeIsRefused) {
  StoreNumberedCalls(dir_, 3);
  Open();
  Search("c", "caller 2");
  WhenItWaits(kKeyEnter);
  const FindResult result = RunFind(/*parked=*/true);
  EXPECT_FALSE(result.chosen);
  EXPECT_EQ(result.last_rec_no, 2);
  EXPECT_EQ(MemoryRow(station_, 6).substr(12, 59), "ERROR! You can't choose a find in ESCAPE mode. returning...");
  EXPECT_TRUE(station_.console.ScriptDone());
}

TEST_F(Find, ChoicePromptWaitsForOneOfTheTenLettersOrEsc) {
  StoreNumberedCalls(dir_, 1);
  Open();
  station_.Type("x");
  station_.Key(kKeyF1);  // the keys' help, closed by the next key
  station_.Type("x");
  station_.Key(kKeyEsc);
  const FindResult result = RunFind();
  EXPECT_FALSE(result.chosen);
  EXPECT_FALSE(result.last_rec_no);  // no scan
  EXPECT_TRUE(station_.console.ScriptDone());
  // What the prompt showed while it waited.
  const std::string row22 = station_.Row(22);
  const std::string row23 = station_.Row(23);
  EXPECT_EQ(row22.substr(30, 15),
            "\xF9"
            "FIND FUNCTION"
            "\xF9");
  const std::string_view choices = "Find: Caller Company Equipment Software Problem Memo Serial By Phone Date";
  EXPECT_EQ(row23.substr(2, choices.size() + 1), std::string(choices) + " ");
  const platform::ScreenMemory& screen = station_.console.Presented();
  EXPECT_EQ(screen.At(22, 31).attr, 0x76);
  const ColourScheme& scheme = station_.program.Scheme();
  // The letter that chooses each field is highlighted, and only that letter.
  const std::string_view letters = "CoESPMrBhD";
  std::string highlighted;
  for (int column = 3; column < 3 + static_cast<int>(choices.size()); ++column) {
    if (screen.At(23, column).attr == scheme.high_attr)
      highlighted += row23[column - 1];
    else
      EXPECT_EQ(screen.At(23, column).attr, scheme.normal_attr) << column;
  }
  EXPECT_EQ(highlighted, letters);
  EXPECT_EQ(station_.console.PresentedCursor().column, 3 + static_cast<int>(choices.size()) + 1);
}

// The dialogue ends without a scan: the key after it is not taken by "Finished...".
TEST_F(Find, EmptyTextOrEscInTheTextEndsWithoutAScan) {
  StoreNumberedCalls(dir_, 2);
  for (bool escape : {false, true}) {
    Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5));
    station.Open();
    station.Type("c");
    if (escape) station.Type("caller");
    station.Key(escape ? kKeyEsc : kKeyEnter);
    station.Type("q");
    const FindResult result = station.program.Find().Run(false);
    EXPECT_FALSE(result.chosen) << escape;
    EXPECT_FALSE(station.console.ScriptDone()) << escape;
    EXPECT_FALSE(result.last_rec_no) << escape;
    station.Close();
  }
}

// Only the first 25 characters typed are searched for: 30 of them still find a value
// holding 25 and no more.
TEST_F(Find, SearchTextIsCutTo25Characters) {
  CallRecord call = SampleCall();
  call[kProblemField] = std::string(25, 'A') + "Z";
  ASSERT_EQ(AddStoredCall(dir_, call, "m"), 1);
  Open();
  Search("p", std::string(30, 'a'));
  WhenItWaits(kKeyEnter);  // at the hit
  const FindResult result = RunFind();
  EXPECT_TRUE(result.chosen);
  EXPECT_TRUE(station_.console.ScriptDone());
}

// A memo find reads the memos of a run of records together where they lie close, and
// one by one where they do not; either way every memo is searched whole.
struct MemoLayoutCase {
  std::string name;
  std::vector<std::string> memos;  // of calls 1, 2, ...
  std::vector<int32_t> hits;       // newest first
};
void PrintTo(const MemoLayoutCase& c, std::ostream* os) { *os << c.name; }

class FindInMemos : public ::testing::TestWithParam<MemoLayoutCase> {};

TEST_P(FindInMemos, FindsEveryMemoHoldingTheText) {
  const MemoLayoutCase& c = GetParam();
  DataDir dir;
  for (size_t i = 0; i < c.memos.size(); ++i) {
    ASSERT_EQ(AddStoredCall(dir, NumberedCall(static_cast<int>(i + 1)), c.memos[i]), static_cast<int32_t>(i + 1));
  }
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5), WithPrinter(dir));
  station.Open();
  station.Type("m");
  station.Type("Modem");
  station.Key(kKeyEnter);
  for (size_t i = 0; i <= c.hits.size(); ++i) {  // each hit printed, then on; then away from "Finished"
    station.Wait(std::chrono::milliseconds(1));
    station.Type(i < c.hits.size() ? "o " : " ");
  }
  station.program.Find().Run(false);
  EXPECT_EQ(PrintedRecordNumbers(dir), c.hits);
  EXPECT_TRUE(station.console.ScriptDone());
  station.Close();
}

// 300 short memos (two runs), three of them with the word, and the newest memo, the last
// in the file, longer than the piece read past its first block.
MemoLayoutCase MemosTogether() {
  MemoLayoutCase c{"Together", {}, {300, 299, 150, 3}};
  for (int n = 1; n <= 300; ++n) c.memos.push_back(NumberedMemo(n) + (n == 3 || n == 150 || n == 299 ? " modem" : ""));
  c.memos.back() = std::string(10'000, 'x') + " MODEM";
  return c;
}
// Forty 60 KB memos between a run's first and last: too far apart to read in one piece.
MemoLayoutCase MemosApart() {
  MemoLayoutCase c{"Apart", {"modem in the first"}, {42, 20, 1}};
  for (int n = 2; n <= 41; ++n) c.memos.push_back(std::string(60'000, 'y') + (n == 20 ? " mod\x8Am" : ""));
  c.memos.push_back("the last modem");
  return c;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FindInMemos, ::testing::Values(MemosTogether(), MemosApart()),
                         [](const ::testing::TestParamInfo<MemoLayoutCase>& info) { return info.param.name; });

// The finished line counts the calls the scan showed; deleted ones are not counted.
TEST(FindFinished, SaysHowManyCallsMatched) {
  const struct {
    std::string text;
    int hits;
    std::string line;
  } cases[] = {
      {"nobody", 0, "Finished: No call found, press a key to continue..."},
      {"caller 12", 1, "Finished: 1 call found, press a key to continue..."},
      {"caller 1", 3, "Finished: 3 calls found, press a key to continue..."},  // 12, 10 and 1; 11 is deleted
  };
  DataDir dir;
  StoreNumberedCalls(dir, 12, {11});
  for (const auto& c : cases) {
    Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
    station.Open();
    station.Type("c");
    station.Type(c.text);
    station.Key(kKeyEnter);
    for (int i = 0; i <= c.hits; ++i) {  // on at every hit, then away from the line
      station.Wait(std::chrono::milliseconds(1));
      station.Type(" ");
    }
    const FindResult result = station.program.Find().Run(false);
    EXPECT_EQ(station.Row(23).substr(2, c.line.size()), c.line) << c.text;
    EXPECT_TRUE(station.console.ScriptDone()) << c.text;
    EXPECT_EQ(result.last_rec_no, 0) << c.text;
    station.Close();
  }
}

TEST_F(Find, EmptyTableShowsFinishedAtOnce) {
  Open();
  Search("c", "anyone");
  WhenItWaits("k");
  const FindResult result = RunFind();
  EXPECT_EQ(station_.Row(23).substr(2, 51), "Finished: No call found, press a key to continue...");
  EXPECT_TRUE(station_.console.ScriptDone());
  EXPECT_FALSE(result.chosen);
  EXPECT_EQ(result.last_rec_no, 0);
}

}  // namespace
}  // namespace callog_test

namespace callog_test {
namespace {

// The scan looks the fields up by name once per opened table: a table opened later,
// even one with its fields in another order, is read with its own layout.
TEST(FindFieldLayout, IsLookedUpAgainForEveryOpenedTable) {
  DataDir first;
  StoreNumberedCalls(first, 1);
  DataDir reordered;
  std::filesystem::remove(reordered.Dbf());
  TableLayout layout = CallTableLayout(94, 3, 7);
  std::reverse(layout.fields.begin(), layout.fields.end());
  ASSERT_EQ(CreateTable(reordered.Dbf(), layout), kOk);
  ASSERT_EQ(AddStoredCall(reordered, NumberedCall(9), "m"), 1);

  Station station(first.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  EXPECT_EQ(TrimRight(station.program.Store().Load(1).values[kCallerField]), "CALLER 1");
  station.Close();
  // The reordered table takes the place of the first one before the files are opened again.
  for (const char* name : {"D3.DBF", "D3.DBT"}) {
    std::filesystem::copy_file(reordered.path() + name, first.path() + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  station.Open();
  const LoadedCall loaded = station.program.Store().Load(1);
  EXPECT_TRUE(loaded.Live());
  EXPECT_EQ(TrimRight(loaded.values[kCallerField]), "CALLER 9");
  EXPECT_EQ(TrimRight(loaded.values[kCompanyField]), "COMPANY 9");
  EXPECT_EQ(loaded.values[kCountryField], "US    ");
  station.Close();
}

}  // namespace
}  // namespace callog_test
