// The call list of browse and of a find hit: its keys against a table of 40 calls with
// deleted and open ones, what a row shows, the screen it gives back, and its reads in
// network mode.
#include <gtest/gtest.h>

#include <cctype>

#include "callog/screens/before_present_scope.h"
#include "callog/screens/call_list_line.h"
#include "find_browse_fixture.h"

namespace callog_test {
namespace {

const std::string kBlank80(80, ' ');

// 40 calls, 3 and 21 deleted; Ok? is YES but for records 1, 5, 9, ... (rec_no % 4 == 1).
constexpr int kCalls = 40;
const std::vector<int32_t> kDeleted = {3, 21};
bool IsOpen(int32_t rec_no) { return rec_no % 4 == 1; }

void StoreListTable(const DataDir& dir) {
  StoreNumberedCalls(dir, kCalls, kDeleted);
  for (int32_t rec_no = 1; rec_no <= kCalls; ++rec_no) {
    if (!IsOpen(rec_no)) ChangeStoredField(dir, rec_no, kClosedField, "T");
  }
}

// The list's rows 3 and 22: its heading, and one of its four titles (CALL LIST, OPEN
// CALLS, CALLS FOUND, OPEN CALLS FOUND) on the lower border.
bool ShowsList(const platform::ScreenMemory& frame) {
  const std::string title = frame.RowText(22);
  return frame.RowText(3).substr(1).starts_with("    Rec# Date") && (title.find("\xF9"
                                                                                "CALL LIST\xF9") != std::string::npos ||
                                                                     title.find("CALLS") != std::string::npos);
}

// The record numbers on the list's rows, top to bottom, and the highlighted one (0: none).
struct ListShown {
  std::vector<int32_t> rows;
  int32_t highlighted = 0;
};
ListShown ListOn(const platform::ScreenMemory& frame, uint8_t highlight_attr) {
  ListShown shown;
  for (int row = 4; row <= 21; ++row) {
    const std::string number = frame.RowText(row).substr(1, 8);
    // A row of a call ends its eight columns with a digit ("No open call to list" does not).
    if (number.size() != 8 || !std::isdigit(static_cast<unsigned char>(number.back()))) continue;
    shown.rows.push_back(std::stoi(number));
    if (frame.At(row, 2).attr == highlight_attr) shown.highlighted = shown.rows.back();
  }
  return shown;
}
// The list as it stood when its last key was taken.
ListShown LastList(const WatchedStation& station) {
  for (auto frame = station.console.at_keys.rbegin(); frame != station.console.at_keys.rend(); ++frame) {
    if (ShowsList(*frame)) return ListOn(*frame, station.program.Scheme().box_attr);
  }
  ADD_FAILURE() << "no list was shown";
  return {};
}
std::vector<int32_t> Range(int32_t from, int32_t to, int step = 1) {
  std::vector<int32_t> numbers;
  for (int32_t n = from; step > 0 ? n <= to : n >= to; n += step) {
    if (std::find(kDeleted.begin(), kDeleted.end(), n) == kDeleted.end()) numbers.push_back(n);
  }
  return numbers;
}
std::vector<int32_t> OpenOnes(std::vector<int32_t> numbers) {
  std::erase_if(numbers, [](int32_t n) { return !IsOpen(n); });
  return numbers;
}
int Bumps(const WatchedStation& station) {
  int bumps = 0;
  for (const auto& tone : station.script.Tones()) bumps += tone.hertz == 45 ? 1 : 0;
  return bumps;
}

struct BrowseListCase {
  std::string name;
  std::vector<uint16_t> before;  // browse's keys before L
  std::vector<uint16_t> keys;    // the list's keys before the one that leaves it
  uint16_t leave;                // Enter, L or ESC
  std::vector<int32_t> rows;     // the list when `leave` was typed
  int32_t highlighted;           // and the call browse then shows
  int bumps;
  friend void PrintTo(const BrowseListCase& c, std::ostream* out) { *out << c.name; }
};

class BrowseList : public ::testing::TestWithParam<BrowseListCase> {};

TEST_P(BrowseList, KeysMoveAndLeaveOnTheHighlightedCall) {
  const BrowseListCase& c = GetParam();
  DataDir dir;
  StoreListTable(dir);
  WatchedStation station(dir);
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  for (uint16_t key : c.before) station.script.PushKey(key);
  station.script.PushKey('l');
  for (uint16_t key : c.keys) station.script.PushKey(key);
  station.script.PushKey(c.leave);
  station.script.PushKey(kKeyEsc);  // leaves browse
  const int bumps_before = Bumps(station);
  const BrowseResult result = station.program.Browse().Run(false);
  EXPECT_TRUE(station.script.ScriptDone());
  const ListShown list = LastList(station);
  EXPECT_EQ(list.rows, c.rows);
  EXPECT_EQ(list.highlighted, c.highlighted);
  EXPECT_EQ(result.last_rec_no, c.highlighted);
  EXPECT_EQ(TrimRight(station.toolkit.screen.Memory().RowText(3).substr(10, 24)),
            "CALLER " + std::to_string(c.highlighted));
  EXPECT_EQ(Bumps(station) - bumps_before, c.bumps);
  EXPECT_FALSE(result.chosen);
  station.program.Startup().CloseCallFiles();
}

// The first page: records 1 to 19 but 3; the last: 23 to 40.
const std::vector<int32_t> kFirstPage = Range(1, 19);
const std::vector<int32_t> kLastPage = Range(23, 40);

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowseList,
    ::testing::Values(
        BrowseListCase{"OpensOnTheCallShown", {kKeyDown}, {}, kKeyEnter, Range(2, 20), 2, 0},
        BrowseListCase{"DownPassesOverADeletedCall", {}, {kKeyDown, kKeyDown}, kKeyEnter, kFirstPage, 4, 0},
        BrowseListCase{"UpOnTheFirstCallBumps", {}, {kKeyUp}, kKeyEnter, kFirstPage, 1, 1},
        BrowseListCase{"OpenedAtTheLastCallFillsThePageFromBefore", {kKeyEnd}, {}, kKeyEnter, kLastPage, 40, 0},
        BrowseListCase{"DownAtTheLastCallBumps", {kKeyEnd}, {kKeyDown}, kKeyEnter, kLastPage, 40, 1},
        BrowseListCase{
            "DownOnTheLastRowScrollsOne", {}, std::vector<uint16_t>(18, kKeyDown), kKeyEnter, Range(2, 20), 20, 0},
        BrowseListCase{
            "UpOnTheFirstRowScrollsOne", {kKeyEnd}, std::vector<uint16_t>(18, kKeyUp), kKeyEnter, Range(22, 39), 22, 0},
        BrowseListCase{"PgDnKeepsTheHighlightOnItsRow", {}, {kKeyDown, kKeyPgDn}, kKeyEnter, Range(20, 38), 22, 0},
        BrowseListCase{"PgDnNearTheEndShowsTheLastPage", {}, {kKeyPgDn, kKeyPgDn}, kKeyEnter, kLastPage, 23, 0},
        BrowseListCase{
            "PgDnOnTheLastPageGoesToItsLastRow", {}, {kKeyPgDn, kKeyPgDn, kKeyPgDn}, kKeyEnter, kLastPage, 40, 0},
        BrowseListCase{
            "PgDnPastTheEndBumps", {}, {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn}, kKeyEnter, kLastPage, 40, 1},
        BrowseListCase{"PgUpOnTheFirstRowBumps", {}, {kKeyPgUp}, kKeyEnter, kFirstPage, 1, 1},
        BrowseListCase{"PgUpKeepsTheHighlightOnItsRow", {kKeyEnd}, {kKeyPgUp}, kKeyEnter, Range(4, 22), 22, 0},
        BrowseListCase{"Home", {kKeyEnd}, {kKeyHome}, kKeyEnter, kFirstPage, 1, 0},
        BrowseListCase{"End", {}, {kKeyEnd}, kKeyEnter, kLastPage, 40, 0},
        BrowseListCase{"OListsOnlyOpenCalls", {}, {'o', kKeyDown, kKeyDown}, kKeyEnter, OpenOnes(Range(1, 40)), 9, 0},
        BrowseListCase{
            "OOnAClosedCallHighlightsTheNextOpenOne", {kKeyDown}, {'O'}, kKeyEnter, OpenOnes(Range(1, 40)), 5, 0},
        BrowseListCase{
            "OAfterTheLastOpenCallHighlightsTheOneBefore", {kKeyEnd}, {'o'}, kKeyEnter, OpenOnes(Range(1, 40)), 37, 0},
        BrowseListCase{
            "OAgainListsAllFromTheHighlightedCall", {}, {'o', kKeyDown, 'o', kKeyDown}, kKeyEnter, Range(5, 23), 6, 0},
        BrowseListCase{
            "DownOnTheLastOpenCallBumps", {}, {'o', kKeyEnd, kKeyDown}, kKeyEnter, OpenOnes(Range(1, 40)), 37, 1},
        BrowseListCase{"LLeavesAsEnterDoes", {}, {kKeyDown}, 'L', kFirstPage, 2, 0},
        BrowseListCase{"EscLeavesAsEnterDoes", {}, {kKeyDown, kKeyDown, kKeyDown}, kKeyEsc, kFirstPage, 5, 0},
        BrowseListCase{"KeysWithoutAMeaningDoNothing", {}, {kKeyLeft, 'x', 0x4838}, kKeyEnter, kFirstPage, 1, 0}),
    [](const ::testing::TestParamInfo<BrowseListCase>& info) { return info.param.name; });

// Every call of the table matches "caller": the hits come newest first, 40, 39, ...
// Each key once the screen waits for it: a find's scan throws away the keys typed ahead.
// With `ahead`, key number `ahead` is typed right after the one before it.
void TypeWhenAsked(WatchedStation& station, const std::vector<uint16_t>& keys, size_t ahead = SIZE_MAX) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i != ahead) station.script.PushClockStep(std::chrono::milliseconds(1));
    station.script.PushKey(keys[i]);
  }
}

struct FindListCase {
  std::string name;
  std::vector<uint16_t> at_hits;  // the keys at the hits before L
  std::vector<uint16_t> keys;     // the list's keys, the one that leaves it last
  std::vector<int32_t> rows;      // the list when its last key was typed
  int32_t highlighted;            // and the hit then shown
  int32_t next_hit;               // after one more key; 0: the find finished
  bool typed_ahead = false;       // the list's first key typed before the list scan
  friend void PrintTo(const FindListCase& c, std::ostream* out) { *out << c.name; }
};

class FindList : public ::testing::TestWithParam<FindListCase> {};

int32_t HitShown(const platform::ScreenMemory& frame) {
  const std::string caller = TrimRight(frame.RowText(3).substr(10, 24));
  return caller.starts_with("CALLER ") ? std::stoi(caller.substr(7)) : 0;
}

TEST_P(FindList, ListsTheMatchesNewestFirstAndGoesOnBelowTheCallLeftOn) {
  const FindListCase& c = GetParam();
  DataDir dir;
  StoreListTable(dir);
  WatchedStation station(dir);
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  station.script.PushKey('c');
  station.script.PushText("caller");
  station.script.PushKey(kKeyEnter);
  std::vector<uint16_t> keys = c.at_hits;
  keys.push_back('l');
  keys.insert(keys.end(), c.keys.begin(), c.keys.end());
  keys.push_back(' ');      // the next hit
  keys.push_back(kKeyEsc);  // stops the find, or leaves the finished line
  TypeWhenAsked(station, keys, c.typed_ahead ? c.at_hits.size() + 1 : SIZE_MAX);
  const FindResult result = station.program.Find().Run(false);
  EXPECT_TRUE(station.script.ScriptDone());
  EXPECT_FALSE(result.chosen);
  const ListShown list = LastList(station);
  EXPECT_EQ(list.rows, c.rows);
  EXPECT_EQ(list.highlighted, c.highlighted);
  const auto& at_keys = station.console.at_keys;
  ASSERT_GE(at_keys.size(), 2u);
  EXPECT_EQ(HitShown(at_keys[at_keys.size() - 2]), c.highlighted);
  if (c.next_hit != 0) {
    EXPECT_EQ(HitShown(at_keys.back()), c.next_hit);
  } else {
    EXPECT_NE(at_keys.back().RowText(23).find("Finished: 38 calls found"), std::string::npos)
        << at_keys.back().RowText(23);
  }
  station.program.Startup().CloseCallFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FindList,
    ::testing::Values(
        FindListCase{"OpensOnTheHit", {}, {kKeyEnter}, Range(40, 23, -1), 40, 39},
        FindListCase{
            "EnterLandsOnTheHighlightedCall", {}, {kKeyDown, kKeyDown, kKeyDown, kKeyEnter}, Range(40, 23, -1), 37, 36},
        FindListCase{"LLeavesAsEnterDoes", {}, {kKeyDown, 'l'}, Range(40, 23, -1), 39, 38},
        FindListCase{"EscLeavesAsEnterDoes", {}, {kKeyDown, kKeyEsc}, Range(40, 23, -1), 39, 38},
        FindListCase{"OpensOnALaterHit", {' ', ' '}, {kKeyEnter}, Range(38, 20, -1), 38, 37},
        FindListCase{"UpGoesBackToEarlierHits", {' ', ' '}, {kKeyUp, kKeyEnter}, Range(39, 22, -1), 39, 38},
        FindListCase{"EndReachesTheOldestCall", {}, {kKeyEnd, kKeyEnter}, Range(19, 1, -1), 1, 0},
        FindListCase{"PgDnPassesOverTheDeletedCalls", {}, {kKeyPgDn, kKeyEnter}, Range(22, 4, -1), 22, 20},
        FindListCase{"OListsTheOpenMatches", {}, {'o', kKeyEnter}, OpenOnes(Range(40, 1, -1)), 37, 36},
        // A hit deleted with Del is not listed.
        FindListCase{"ADeletedHitIsNotListed", {kKeyDel, 'y'}, {kKeyEnter}, Range(39, 22, -1), 39, 38},
        // ESC typed during the scan stops it at once: only the hits shown are listed.
        FindListCase{"EscStopsTheScan", {' '}, {kKeyEsc, kKeyEnter}, {40, 39}, 39, 38, true}),
    [](const ::testing::TestParamInfo<FindListCase>& info) { return info.param.name; });

// Back on a newer call than the hit the list was opened at, the scan shows the calls
// between again: each is counted once, so the finished line counts the table's calls.
TEST(FindListCount, CallsShownAgainAfterTheListAreCountedOnce) {
  DataDir dir;
  StoreListTable(dir);
  WatchedStation station(dir);
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  station.script.PushKey('c');
  station.script.PushText("caller");
  station.script.PushKey(kKeyEnter);
  std::vector<uint16_t> keys = {' ', ' ', 'l', kKeyHome, kKeyEnter};  // back on 40
  keys.resize(keys.size() + kCalls - 2, ' ');                         // 39 down to 1, then the end
  keys.push_back(kKeyEsc);
  TypeWhenAsked(station, keys);
  station.program.Find().Run(false);
  EXPECT_TRUE(station.script.ScriptDone());
  EXPECT_EQ(HitShown(station.console.at_keys[station.console.at_keys.size() - 2]), 1);
  EXPECT_NE(station.console.at_keys.back().RowText(23).find("Finished: 38 calls found"), std::string::npos);
  station.program.Startup().CloseCallFiles();
}

// A few calls as the list draws them: the frame, the heading, one line a call (its
// values cut to their columns), the highlight, the title and the keys' bar.
class ListScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    CallRecord first = SampleCall();
    ASSERT_EQ(AddStoredCall(dir_, first, "m"), 1);
    CallRecord second = SampleCall();
    second[kCallerField] = "Marie-Th\x82r\x8Ase Lefebvre-Dubois";
    second[kCompanyField] = "Caf\x82 Lumi\x8Are SARL";
    second[kOriginField] = "JOHN";
    second[kStartDateField] = "03/08/94";
    second[kStartTimeField] = "10:15";
    second[kProblemField] = "Modem drops the line after two minutes";
    second[kClosedField] = "T";
    ASSERT_EQ(AddStoredCall(dir_, second, "m"), 2);
    ASSERT_EQ(AddStoredCall(dir_, NumberedCall(3), "m"), 3);
    CallRecord fourth = SampleCall();
    fourth[kCallerField] = "Bob Kessler";
    fourth[kCompanyField] = "Northwind Traders";
    fourth[kOriginField] = "ANNE";
    fourth[kStartDateField] = "03/08/94";
    fourth[kStartTimeField] = "11:02";
    fourth[kProblemField] = "Cannot print from the accounts package";
    ASSERT_EQ(AddStoredCall(dir_, fourth, "m"), 4);
    MarkRecord(dir_, 3);
  }
  DataDir dir_;
};

TEST_F(ListScreen, RowsAsDrawnAndTheBrowseScreenGivenBack) {
  WatchedStation station(dir_);
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  // Browse on record 2, L, Enter back, ESC to the menu and ESC to end: each key once
  // the screen waits, so the clock is drawn.
  TypeWhenAsked(station, {'b', kKeyDown, 'l', kKeyEnter, kKeyEsc, kKeyEsc});
  station.program.MainLoop();
  const std::vector<platform::ScreenMemory>& at_keys = station.console.at_keys;
  ASSERT_EQ(at_keys.size(), 6u);
  const platform::ScreenMemory& list = at_keys[3];
  const std::string side = "\xB3";
  const std::string_view blank78(kBlank80.data(), 78);
  EXPECT_EQ(list.RowText(1), TopBorderWithCounters("TotalRec#   4", "ReadRec#   2"));
  EXPECT_EQ(list.RowText(2).substr(0, 70),
            side + " Problem: Modem drops the line after two minutes" + std::string(15, ' ') + "Time: ");
  const std::vector<std::string> rows = {
      "    Rec# Date     Time  By      Caller          Company      Problem      Ok? ",
      "       1 03/07/94 09:58 ANNE    J. SMITHSON     Acme Inc     Printer jams NO  ",
      "       2 03/08/94 10:15 JOHN    Marie-Th\x82r\x8Ase L Caf\x82 Lumi\x8Are Modem drops  YES ",
      "       4 03/08/94 11:02 ANNE    Bob Kessler     Northwind Tr Cannot print NO  ",
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(list.RowText(3 + static_cast<int>(i)), side + rows[i] + side);
  for (int row = 7; row <= 21; ++row) EXPECT_EQ(list.RowText(row), side + std::string(blank78) + side) << row;
  EXPECT_EQ(list.RowText(22),
            "\xC6" + std::string(34, '\xCD') + "\xF9" + "CALL LIST\xF9" + std::string(33, '\xCD') + "\xB5");
  EXPECT_EQ(list.RowText(23), side +
                                  "     [ESC] back \x07 [ENTER] or L one call \x07 Open only <OFF> \x07 keypad moves" +
                                  std::string(6, ' ') + side);
  const ColourScheme& scheme = station.program.Scheme();
  EXPECT_EQ(list.At(3, 2).attr, scheme.high_attr);  // the heading
  EXPECT_EQ(list.At(4, 2).attr, scheme.normal_attr);
  EXPECT_EQ(list.At(5, 2).attr, scheme.box_attr);  // the call browse was on
  EXPECT_EQ(list.At(5, 79).attr, scheme.box_attr);
  EXPECT_EQ(list.At(23, 9).attr, scheme.high_attr);   // ESC in [ESC]
  EXPECT_EQ(list.At(23, 54).attr, scheme.high_attr);  // O's marker
  // The browse screen as it was before L, cell for cell.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(at_keys[4].RowText(row), at_keys[2].RowText(row)) << row;
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(at_keys[4].At(row, column).attr, at_keys[2].At(row, column).attr) << row << "," << column;
    }
  }
}

// A station whose console keeps the frames, started with `parameters`.
struct ListStation {
  ListStation(const DataDir& dir, std::vector<std::string> parameters)
      : clock(Day(1994, 3, 8), At(11, 0, 5)),
        script(clock),
        console(script),
        toolkit(console, clock),
        program(toolkit, std::move(parameters), NetworkEnvironment(dir.path()), &test_support::TestFileEnv()) {}
  platform::FakeClock clock;
  platform::ScriptedConsole script;
  FrameKeepingConsole console;
  Toolkit toolkit;
  Program program;
};

ListShown ListAt(const ListStation& station, size_t key) {
  return ListOn(station.console.at_keys.at(key), station.program.Scheme().box_attr);
}

// A call another station stores while the list is closed is on it when it opens again,
// in network mode; a station alone knows its own count.
// The record number keeps a blank before the date up to the largest a table of ten
// million calls and more has: no digit runs into the date.
TEST(CallListLineColumns, RecordNumbersUpToEightDigitsStandApartFromTheDate) {
  const ListedValue value = [](CallFieldIndex field) -> std::string_view {
    return field == kStartDateField ? "03/07/94" : "";
  };
  for (const int32_t rec_no : {1, 9'999'999, 10'000'000, 99'999'999}) {
    const std::string line = CallListLine(rec_no, value);
    const std::string number = std::to_string(rec_no);
    EXPECT_EQ(line.substr(0, 9), std::string(8 - number.size(), ' ') + number + " ") << rec_no;
    EXPECT_EQ(line.substr(9, 8), "03/07/94") << rec_no;
  }
}

TEST(CallListNetwork, CallStoredElsewhereIsListedWhenTheListOpensAgain) {
  for (bool network : {false, true}) {
    DataDir dir;
    StoreNumberedCalls(dir, 5);
    ListStation station(dir, NetworkParameters(network));
    ASSERT_TRUE(station.program.Startup().OpenCallFiles());
    AtTheNextTextFile([&dir] { EXPECT_EQ(AddStoredCall(dir, NumberedCall(6), NumberedMemo(6)), 6); });
    // Keys 2 and 7 (Enter) are typed at the list; 'f' and 'y' store call 6 elsewhere.
    for (uint16_t key :
         std::initializer_list<uint16_t>{'l', kKeyEnd, kKeyEnter, 'f', 'y', 'l', kKeyEnd, kKeyEnter, kKeyEsc}) {
      station.script.PushKey(key);
    }
    station.program.Browse().Run(false);
    test_support::SetTestFaultHook({});
    EXPECT_TRUE(station.script.ScriptDone());
    EXPECT_EQ(ListAt(station, 2).rows, std::vector<int32_t>({1, 2, 3, 4, 5})) << network;
    const std::vector<int32_t> again =
        network ? std::vector<int32_t>{1, 2, 3, 4, 5, 6} : std::vector<int32_t>{1, 2, 3, 4, 5};
    EXPECT_EQ(ListAt(station, 7).rows, again) << network;
    station.program.Startup().CloseCallFiles();
  }
}

// In network mode the list reads the header again when it opens and before Down, PgDn
// and End, as browse does; Up, PgUp, Home, O and the keys that leave it do not.
TEST(CallListNetwork, RefreshesWhenItOpensAndBeforeDownPgDnAndEnd) {
  DataDir dir;
  StoreNumberedCalls(dir, 30);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5), {}, {"/N"});
  station.Open();
  int memo_reopens = 0;  // every refresh reopens the memo file
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kOpen && path.ends_with("D3.DBT")) ++memo_reopens;
    return 0;
  });
  station.Key('l');
  for (uint16_t key : {kKeyDown, kKeyPgDn, kKeyEnd, kKeyUp, kKeyPgUp, kKeyHome}) station.Key(key);
  station.Type("oo");
  station.Key(kKeyEnter);
  station.Key(kKeyEsc);
  station.program.RunBrowse();
  test_support::SetTestFaultHook({});
  EXPECT_EQ(memo_reopens, 1 + 1 + 3);  // browse's start, the list's, then Down, PgDn and End
  station.Close();
}

// With one open call near the end of 3000, O scans far for it: ESC typed during the
// scan stops it, and the list shows what it found by then (nothing); Enter then leaves
// browse on the call it was on.
TEST(BrowseListLongScan, EscStopsTheScanForRareOpenCalls) {
  DataDir dir(/*make_files=*/false);
  DataDirectoryOptions options;
  options.calls = 3000;
  options.force = true;
  ASSERT_TRUE(MakeDataDirectory(dir.path(), options).Ok());
  {
    std::unique_ptr<TableHandle> table;
    ASSERT_EQ(OpenTable(dir.Dbf(), 1, table), kOk);
    for (int32_t rec_no = 1; rec_no <= 3000; ++rec_no) {
      RecordBuffer record;
      int16_t deleted = -1;
      ASSERT_EQ(ReadRecord(*table, rec_no, record, deleted), kOk);
      char type = 0;
      ASSERT_EQ(PutFieldText(*table, "CLOSED", type, record, rec_no == 2999 ? "F" : "T"), kOk);
      ASSERT_EQ(WriteRecord(*table, rec_no, record), kOk);
    }
    ASSERT_EQ(CloseTable(table), kOk);
  }
  for (bool escape : {false, true}) {
    WatchedStation station(dir);
    ASSERT_TRUE(station.program.Startup().OpenCallFiles());
    // l and o each once the screen waits, ESC at once after o, during its scan; Enter
    // leaves the list, ESC browse.
    std::vector<uint16_t> keys = {'l', 'o', kKeyEnter, kKeyEsc};
    if (escape) keys.insert(keys.begin() + 2, kKeyEsc);
    TypeWhenAsked(station, keys, escape ? 2 : SIZE_MAX);
    const BrowseResult result = station.program.Browse().Run(false);
    EXPECT_TRUE(station.script.ScriptDone()) << escape;
    const std::vector<platform::ScreenMemory>& at_keys = station.console.at_keys;
    const ListShown list = ListOn(at_keys[escape ? 3 : 2], station.program.Scheme().box_attr);
    EXPECT_EQ(list.rows, escape ? std::vector<int32_t>{} : std::vector<int32_t>{2999}) << escape;
    if (escape) {
      EXPECT_NE(at_keys[3].RowText(4).find("No open call to list"), std::string::npos);
    }
    EXPECT_EQ(result.last_rec_no, escape ? 1 : 2999) << escape;
    station.program.Startup().CloseCallFiles();
  }
}

// The list's scan at a find hit has counters of its own; once it ends, the find's scan
// shows its own again.
TEST(FindListCounters, TheListsScanGivesTheFindsCountersBack) {
  platform::FakeClock clock(Day(1994, 3, 8), At(11, 0, 5));
  platform::ScriptedConsole console(clock);
  Toolkit toolkit(console, clock);
  int find_counters = 0;
  int list_counters = 0;
  {
    const BeforePresentScope find(toolkit.screen, [&] { ++find_counters; });
    {
      const BeforePresentScope list(toolkit.screen, [&] { ++list_counters; });
      toolkit.screen.Present();
    }
    toolkit.screen.Present();
  }
  toolkit.screen.Present();
  EXPECT_EQ(list_counters, 1);
  EXPECT_EQ(find_counters, 1);
}

}  // namespace
}  // namespace callog_test
