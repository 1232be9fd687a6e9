// Browse: the start, the movement by scan code with its ends and the records it passes
// over, the resume position, the refresh in network mode, and the hand-over into
// record entry (also of a revision that is parked while other calls are browsed).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "toolkit/right_aligned.h"
#include "find_browse_fixture.h"
#include "platform/files.h"
#include "tests/support/test_file_env.h"

namespace callog_test {
namespace {

constexpr uint16_t kKeypad8 = 0x4838;  // Up with Num Lock on: it carries the digit

// The call on the form, as the screen shows it now.
std::string CallerShown(const Station& station) { return TrimRight(MemoryRow(station, 3).substr(10, 24)); }

// A browse that the operator leaves on record `rec_no`, stepping to it from record 1 on
// a table with no record deleted: the next browse resumes there.
void LeaveBrowseOn(Station& station, int32_t rec_no) {
  for (int32_t i = 1; i < rec_no; ++i) station.Key(kKeyDown);
  station.Key(kKeyEsc);
  station.program.RunBrowse();
  ASSERT_EQ(station.program.Browse().ResumePosition(), rec_no);
}

struct MoveCase {
  std::string name;
  int count;
  std::vector<int32_t> deleted;
  int32_t start;  // the resume position; 0 for the first browse of the run
  std::vector<uint16_t> keys;
  int32_t shown;  // the record on the form when ESC leaves
  int bumps;
  friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
};

class BrowseMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(BrowseMoves, ShowTheirRecord) {
  const MoveCase& c = GetParam();
  DataDir dir;
  StoreNumberedCalls(dir, c.count);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  if (c.start > 0) {
    LeaveBrowseOn(station, c.start);
    station.Close();  // the records are deleted while the files are closed
  }
  for (int32_t rec_no : c.deleted) MarkRecord(dir, rec_no);
  if (c.start > 0) station.Open();
  const int bumps_before = BumpCount(station);
  for (uint16_t key : c.keys) station.Key(key);
  station.Key(kKeyEsc);
  const BrowseResult result = station.program.Browse().Run(false);
  EXPECT_TRUE(station.console.ScriptDone());
  EXPECT_EQ(result.last_rec_no, c.shown);
  EXPECT_EQ(station.program.Browse().ResumePosition(), c.shown);
  EXPECT_EQ(CallerShown(station), "CALLER " + std::to_string(c.shown));
  EXPECT_EQ(MemoryRow(station, 1).substr(66, 12), "ReadRec#" + RightAligned(c.shown, 4));
  EXPECT_EQ(TrimRight(MemoryRow(station, 11).substr(2, 76)), NumberedMemo(c.shown));
  EXPECT_EQ(BumpCount(station) - bumps_before, c.bumps);
  EXPECT_FALSE(result.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowseMoves,
    ::testing::Values(MoveCase{"FirstBrowseStartsAtRecord1", 12, {}, 0, {}, 1, 0},
                      MoveCase{"ResumePosition", 12, {}, 7, {}, 7, 0},
                      MoveCase{"PgDnFrom5Of12", 12, {}, 5, {kKeyPgDn}, 12, 0},
                      MoveCase{"PgDnTwiceFrom1Of30", 30, {}, 1, {kKeyPgDn, kKeyPgDn}, 30, 0},
                      MoveCase{"PgUpFrom15", 30, {}, 15, {kKeyPgUp}, 1, 0},
                      MoveCase{"PgUpFrom21", 30, {}, 21, {kKeyPgUp}, 1, 0},
                      MoveCase{"PgUpFrom22", 30, {}, 22, {kKeyPgUp}, 2, 0},
                      MoveCase{"End", 12, {}, 5, {kKeyEnd}, 12, 0}, MoveCase{"Home", 12, {}, 5, {kKeyHome}, 1, 0},
                      MoveCase{"UpAndDown", 12, {}, 5, {kKeyUp, kKeyUp, kKeyDown}, 4, 0},
                      MoveCase{"UpAtRecord1Bumps", 12, {}, 1, {kKeyUp}, 1, 1},
                      MoveCase{"DownAtTheLastBumps", 12, {}, 12, {kKeyDown, kKeyDown}, 12, 2},
                      MoveCase{"KeypadDigitDoesNotMove", 12, {}, 5, {kKeypad8}, 5, 0},
                      MoveCase{"KeysWithoutAMeaningDoNotMove", 12, {}, 5, {kKeyLeft, kKeyF1, 'x'}, 5, 0},
                      // Passed over in the direction of travel.
                      MoveCase{"DownSkipsADeletedRecord", 5, {3}, 2, {kKeyDown}, 4, 0},
                      MoveCase{"UpSkipsADeletedRecord", 5, {3}, 4, {kKeyUp}, 2, 0},
                      MoveCase{"UpWithOnlyDeletedBelowStaysAndBumps", 12, {1, 2}, 3, {kKeyUp}, 3, 1},
                      MoveCase{"DownWithOnlyDeletedAboveStaysAndBumps", 12, {11, 12}, 10, {kKeyDown}, 10, 1},
                      MoveCase{"HomeOnADeletedRecordMovesForward", 12, {1, 2}, 5, {kKeyHome}, 3, 0},
                      MoveCase{"EndOnADeletedRecordMovesBackward", 12, {12}, 5, {kKeyEnd}, 11, 0},
                      MoveCase{"PgUpOnADeletedRecordMovesBackward", 30, {2}, 22, {kKeyPgUp}, 1, 0},
                      MoveCase{"PgUpWithNoneBelowTakesTheNearestAbove", 30, {1, 2}, 22, {kKeyPgUp}, 3, 0},
                      MoveCase{"PgDnWithNoneAboveTakesTheNearestBelow", 12, {12}, 5, {kKeyPgDn}, 11, 0},
                      MoveCase{"PgDnOnADeletedRecordMovesForward", 30, {21, 22}, 1, {kKeyPgDn}, 23, 0},
                      MoveCase{"FirstBrowseMovesForwardFromADeletedRecord1", 12, {1}, 0, {}, 2, 0},
                      MoveCase{"ResumeOnADeletedRecordMovesForward", 12, {7}, 7, {}, 8, 0},
                      MoveCase{"ResumeWithNoneAboveTakesTheNearestBelow", 12, {11, 12}, 12, {}, 10, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

class Browse : public ::testing::Test {
 protected:
  Browse() : station_(dir_.path(), Day(1994, 3, 8), At(11, 0, 5), WithPrinter(dir_)) {}
  DataDir dir_;
  Station station_;
};

TEST_F(Browse, LeavingOnRecord7MakesTheNextBrowseStartThere) {
  StoreNumberedCalls(dir_, 12);
  station_.Open();
  for (int i = 0; i < 6; ++i) station_.Key(kKeyDown);
  station_.Key(kKeyEsc);
  EXPECT_EQ(station_.program.Browse().Run(false).last_rec_no, 7);
  station_.Key(kKeyEsc);
  EXPECT_EQ(station_.program.Browse().Run(false).last_rec_no, 7);
  EXPECT_EQ(CallerShown(station_), "CALLER 7");
  EXPECT_EQ(MemoryRow(station_, 1).substr(66, 12), "ReadRec#   7");
}

TEST_F(Browse, FrameTitleAndBarWhileItWaits) {
  StoreNumberedCalls(dir_, 3);
  station_.Open();
  station_.Key(kKeyEsc);
  station_.program.RunBrowse();
  const platform::ScreenMemory& screen = station_.console.Presented();
  const std::string row22 = station_.Row(22);
  const std::string row23 = station_.Row(23);
  EXPECT_EQ(row22[16], '\xD5');
  EXPECT_EQ(row22[61], '\xB8');
  EXPECT_EQ(row23[16], '\xB3');
  EXPECT_EQ(row23[61], '\xB3');
  EXPECT_EQ(row22.substr(29, 17),
            "\xF9"
            "BROWSE FUNCTION"
            "\xF9");
  EXPECT_EQ(row23.substr(18, 42), "Use keypad to select, press <ENTER> to get");
  EXPECT_EQ(screen.At(22, 30).attr, 0x76);
  EXPECT_EQ(screen.At(23, 19).attr, 0x76);
  EXPECT_EQ(screen.At(22, 17).attr, station_.program.Scheme().normal_attr);
  EXPECT_EQ(station_.Row(24).substr(60, 5), "<ON >");
  // The record's own dates and times on row 2, the clock leaving them alone.
  EXPECT_EQ(station_.Row(2).substr(9, 8), "03/07/94");
  EXPECT_EQ(station_.Row(2).substr(20, 5), "09:58");
}

// Another record drawn over a longer one leaves nothing of it behind.
TEST_F(Browse, ValueAreasAreBlankedBeforeTheNextRecord) {
  CallRecord full = NumberedCall(1);
  for (CallFieldIndex field : {kAddressField, kHardwareField, kSoftwareField, kProblemField, kPhoneField}) {
    full[field] = std::string(kCallFields[field].width, '#');
  }
  ASSERT_EQ(AddStoredCall(dir_, full, "m"), 1);
  ASSERT_EQ(AddStoredCall(dir_, NumberedCall(2), "m"), 2);
  station_.Open();
  station_.Key(kKeyDown);
  station_.Key(kKeyEsc);
  station_.program.RunBrowse();
  for (int row = 3; row <= 9; ++row) EXPECT_EQ(MemoryRow(station_, row).find('#'), std::string::npos) << row;
}

TEST_F(Browse, EnterOutsideEscapeModeHandsTheRecordToEntry) {
  StoreNumberedCalls(dir_, 5);
  station_.Open();
  station_.Key(kKeyDown);
  station_.Key(kKeyDown);
  station_.Key(kKeyEnter);
  const BrowseResult result = station_.program.Browse().Run(false);
  ASSERT_TRUE(result.chosen);
  const FoundCall& found = *result.chosen;
  EXPECT_TRUE(found.from_browse);  // entry says "changing from BROWSE to EDIT mode!"
  EXPECT_EQ(found.call.rec_no, 3);
  EXPECT_EQ(result.last_rec_no, 3);
  EXPECT_EQ(station_.program.Browse().ResumePosition(), 3);
  EXPECT_EQ(TrimRight(found.call.values[kCallerField]), "CALLER 3");
  EXPECT_TRUE(station_.console.ScriptDone());
}

// The revision that entry then runs times itself from the clock's reading when it began.
TEST_F(Browse, EnterStartsTheRevisionsTimerAtTheClock) {
  StoreNumberedCalls(dir_, 5);
  station_.Open();
  station_.Key(kKeyDown);
  station_.Key(kKeyDown);
  station_.Key(kKeyEnter);
  station_.Key(kKeyEsc);                       // parks the revision
  const int32_t browse_began = 11 * 3600 + 5;  // the station's clock, in seconds of the day
  station_.program.RunBrowse();
  const std::optional<CallEntry>& parked = station_.program.Parked();
  ASSERT_TRUE(parked);
  ASSERT_TRUE(parked->revision);
  EXPECT_EQ(parked->revision->rec_no, 3);
  EXPECT_EQ(TrimRight(parked->values[kCallerField]), "CALLER 3");
  EXPECT_EQ(parked->start_day, station_.program.Clock().Today());
  EXPECT_GE(parked->start_time, browse_began);
  EXPECT_LE(parked->start_time, station_.program.Clock().Now());
  EXPECT_EQ(parked->values[kStartTimeField], "09:58");  // the call's own start is kept
}

TEST_F(Browse, EnterInEscapeModeIsRefusedAndLeavesTheParkedEntry) {
  StoreNumberedCalls(dir_, 5);
  station_.Open();
  station_.Type("NEW CALLER");
  station_.Key(kKeyEsc);  // parks the new call
  station_.program.RunEntry();
  ASSERT_TRUE(station_.program.Parked());
  const CallEntry before = *station_.program.Parked();
  station_.clock.AdvanceMillis(60'000);  // a timer started again would start later
  station_.Key(kKeyDown);
  station_.Key(kKeyDown);
  station_.Key(kKeyEnter);
  station_.Type("q");  // not taken: browse has ended
  const BrowseResult result = station_.program.Browse().Run(/*parked=*/true);
  EXPECT_FALSE(result.chosen);
  EXPECT_EQ(station_.program.Browse().ResumePosition(), 3);
  EXPECT_EQ(MemoryRow(station_, 6).substr(12, 61), "ERROR! You can't choose a browse in ESCAPE mode. returning...");
  EXPECT_FALSE(station_.console.ScriptDone());
  // Through the main menu's B (which takes the q as a key without a meaning): the
  // parked call and its timer stay as they were.
  station_.Key(kKeyEnter);
  station_.program.RunBrowse();
  ASSERT_TRUE(station_.program.Parked());
  const CallEntry& after = *station_.program.Parked();
  EXPECT_FALSE(after.revision);
  EXPECT_EQ(after.values, before.values);
  EXPECT_EQ(TrimRight(after.values[kCallerField]), "NEW CALLER");
  EXPECT_EQ(after.start_day, before.start_day);
  EXPECT_EQ(after.start_time, before.start_time);
}

// A record whose deletion byte is neither a blank nor "*" is no record: passed over too.
TEST(BrowseNoRecord, IsPassedOverLikeADeletedOne) {
  DataDir dir;
  StoreNumberedCalls(dir, 5);
  MarkRecord(dir, 3, 'X');
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Key(kKeyDown);
  station.Key(kKeyDown);
  station.Key(kKeyUp);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.program.Browse().Run(false).last_rec_no, 2);  // 1, 2, 4, back to 2
  EXPECT_EQ(CallerShown(station), "CALLER 2");
  EXPECT_EQ(BumpCount(station), 0);
}

TEST(BrowseEmpty, TableWithoutRecordsToShowSaysSoAndReturns) {
  for (bool all_deleted : {false, true}) {
    DataDir dir;
    if (all_deleted) StoreNumberedCalls(dir, 4, {1, 2, 3, 4});
    Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
    station.Open();
    station.Type("q");  // not taken
    const BrowseResult result = station.program.Browse().Run(false);
    EXPECT_EQ(MemoryRow(station, 6).substr(12, 52), "ERROR! There are no records to browse!. returning...")
        << all_deleted;
    EXPECT_FALSE(result.chosen) << all_deleted;
    EXPECT_EQ(result.last_rec_no, 0) << all_deleted;
    EXPECT_FALSE(station.console.ScriptDone()) << all_deleted;
    station.Close();
  }
}

// An earlier failure that has nothing to do with browse does not keep it from starting.
TEST_F(Browse, StartsAfterAnEarlierFailedTableOperation) {
  StoreNumberedCalls(dir_, 3);
  station_.Open();
  const LoadedCall beyond = station_.program.Store().Load(4);
  ASSERT_TRUE(beyond.failure.has_value());
  ASSERT_EQ(beyond.failure->status, kRecordOutOfRange);
  station_.Key(kKeyEsc);
  const BrowseResult result = station_.program.Browse().Run(false);
  EXPECT_TRUE(station_.console.ScriptDone());
  EXPECT_EQ(result.last_rec_no, 1);
  EXPECT_EQ(CallerShown(station_), "CALLER 1");
}

// A text file that could not be created leaves browse free to start again.
TEST_F(Browse, StartsAndShowsTheRecordAfterATextFileCouldNotBeCreated) {
  StoreNumberedCalls(dir_, 3);
  station_.Open();
  station_.environment["NETDRIVE"] = dir_.path() + "missing/";  // read again for the export
  station_.Key(kKeyEnd);
  station_.Type("fy");
  station_.Key(kKeyEsc);
  station_.program.RunBrowse();
  EXPECT_EQ(ErrorBoxRow(station_, 17).substr(20, 24), " Text File Not Created! ");
  EXPECT_EQ(ErrorBoxRow(station_, 15).substr(26, 12), " Error #  3.");
  station_.Type("Bo");  // from the main menu: browse, and the call it shows printed
  station_.Key(kKeyEsc);
  station_.Key(kKeyEsc);
  station_.program.MainLoop();
  EXPECT_TRUE(station_.console.ScriptDone());
  EXPECT_EQ(PrintedRecordNumbers(dir_), std::vector<int32_t>{3});
}

// Keys that do not move keep the record on the form without reading it again.
TEST_F(Browse, KeysThatDoNotMoveReadNothing) {
  StoreNumberedCalls(dir_, 5);
  station_.Open();
  int reads = 0;
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kRead && path.ends_with("D3.DBF")) ++reads;
    return 0;
  });
  station_.Key(kKeyEsc);
  station_.program.RunBrowse();
  const int reads_for_one_record = reads;
  station_.Type("ofnx8");
  station_.Key(kKeyF1);
  station_.Key(kKeyLeft);
  station_.Key(kKeyEsc);
  station_.program.RunBrowse();
  test_support::SetTestFaultHook({});
  EXPECT_EQ(reads, 2 * reads_for_one_record);
  EXPECT_EQ(PrintedRecordNumbers(dir_), std::vector<int32_t>{1});
}

// Another station appends call `n` while this one creates its next text file.
void AppendElsewhereAtTheNextTextFile(const DataDir& dir, int n) {
  AtTheNextTextFile([&dir, n] { EXPECT_EQ(AddStoredCall(dir, NumberedCall(n), NumberedMemo(n)), n); });
}

// In network mode End, Down and PgDn refresh the table before the record they lead to
// is loaded, and the move is worked out with the count known before: a call appended
// meanwhile by another station is reached by the next one of them. The other station
// appends once browse has started (its refresh at the start would see the call at
// once): while the text file of the record shown is created.
TEST(BrowseNetwork, CallAppendedElsewhereIsReachedByTheNextEndOrDown) {
  for (bool network : {false, true}) {
    DataDir dir;
    StoreNumberedCalls(dir, 5);
    Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5), {}, NetworkParameters(network));
    station.Open();
    AppendElsewhereAtTheNextTextFile(dir, 6);
    station.Type("fy");    // call 6 appended
    station.Key(kKeyEnd);  // to 5, the last record known
    station.Key(kKeyEnd);
    station.Key(kKeyEsc);
    const int32_t shown = station.program.Browse().Run(false).last_rec_no;
    EXPECT_EQ(shown, network ? 6 : 5) << network;

    AppendElsewhereAtTheNextTextFile(dir, 7);
    station.Type("fy");     // call 7 appended
    station.Key(kKeyDown);  // the last record known: the bump
    station.Key(kKeyDown);
    station.Key(kKeyEsc);
    EXPECT_EQ(station.program.Browse().Run(false).last_rec_no, network ? 7 : 5) << network;
    test_support::SetTestFaultHook({});
    EXPECT_EQ(BumpCount(station), network ? 1 : 2) << network;
    station.Close();
  }
}

TEST(BrowseNetwork, RefreshesAtTheStartAndAfterEndDownAndPgDnOnly) {
  DataDir dir;
  StoreNumberedCalls(dir, 30);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5), {}, {"/N"});
  station.Open();
  int memo_reopens = 0;  // every refresh reopens the memo file
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kOpen && path.ends_with("D3.DBT")) ++memo_reopens;
    return 0;
  });
  for (uint16_t key : {kKeyDown, kKeyPgDn, kKeyEnd, kKeyUp, kKeyPgUp, kKeyHome}) station.Key(key);
  station.Key(kKeyEsc);
  station.program.RunBrowse();
  test_support::SetTestFaultHook({});
  EXPECT_EQ(memo_reopens, 1 + 3);  // the start, then End, Down and PgDn
  EXPECT_EQ(CallerShown(station), "CALLER 1");
  EXPECT_EQ(MemoryRow(station, 1).substr(66, 12), "ReadRec#   1");
}

// Positions are 32 bits wide: a table of more than 32767 calls is browsed to its end.
// Five-digit counters take more of the border; record 1 shown after them leaves no
// digit of theirs behind.
TEST(BrowseLargeTable, ReachesRecordsPast32767) {
  DataDir dir(/*make_files=*/false);
  DataDirectoryOptions options;
  options.calls = 33000;
  options.force = true;
  ASSERT_TRUE(MakeDataDirectory(dir.path(), options).Ok());
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Key(kKeyEsc);
  station.program.MainLoop();  // the main screen with its frame
  station.Key(kKeyEnd);
  station.Key(kKeyUp);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.program.Browse().Run(false).last_rec_no, 32999);
  EXPECT_EQ(MemoryRow(station, 1), TopBorderWithCounters("TotalRec#33000", "ReadRec#32999"));
  station.Key(kKeyEsc);
  EXPECT_EQ(station.program.Browse().Run(false).last_rec_no, 32999);
  EXPECT_EQ(station.program.Browse().ResumePosition(), 32999);
  station.Key(kKeyHome);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.program.Browse().Run(false).last_rec_no, 1);
  EXPECT_EQ(MemoryRow(station, 1), TopBorderWithCounters("TotalRec#33000", "ReadRec#   1"));
}

// A revision taken from browse or find, parked, then other calls browsed, and resumed
// with T: the Re-Write stores the revised call with its own memo, and nothing else.
TEST(BrowseParkedRevision, ResumedAfterBrowsingRewritesItsOwnCallWithItsOwnMemo) {
  for (bool from_find : {false, true}) {
    for (bool memo_edited : {false, true}) {
      DataDir dir;
      StoreNumberedCalls(dir, 6);
      const std::vector<StoredCall> before = ReadCalls(dir);
      Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
      station.Open();
      if (from_find) {
        station.Type("Fccaller 3");
        station.Key(kKeyEnter);
        station.Wait(std::chrono::milliseconds(1));  // past the scan's poll
      } else {
        station.Type("B");
        station.Key(kKeyDown);
        station.Key(kKeyDown);
      }
      station.Key(kKeyEnter);  // record 3 into entry
      station.Type(" REVISED");
      if (memo_edited) {
        station.Key(kKeyCtrlP);
        station.Key(kKeyCtrlEnd);
        station.Type(" edited");
        station.Key(kKeyEsc);
      }
      station.Key(kKeyEsc);  // parks
      station.Type("B");     // browse other calls
      station.Key(kKeyEnd);
      station.Key(kKeyUp);
      station.Key(kKeyEsc);
      station.Type("T");  // resumes
      station.SaveAndEnd("R");

      const std::string label = std::string(from_find ? "find" : "browse") + (memo_edited ? ", memo edited" : "");
      const std::vector<StoredCall> calls = ReadCalls(dir);
      ASSERT_EQ(calls.size(), 6u) << label;
      for (size_t i = 0; i < calls.size(); ++i) {
        if (i == 2) continue;
        EXPECT_EQ(calls[i].values, before[i].values) << label << " record " << i + 1;
      }
      EXPECT_EQ(calls[2].Trimmed(kCallerField), "CALLER 3 REVISED") << label;
      // An unchanged memo keeps its blocks; an edited one is appended anew.
      EXPECT_EQ(calls[2].values[kMemoField] == before[2].values[kMemoField], !memo_edited) << label;
      EXPECT_EQ(ReadMemoText(dir, calls[2].values[kMemoField]), NumberedMemo(3) + (memo_edited ? " edited" : ""))
          << label;
      EXPECT_EQ(ReadMemoText(dir, calls[4].values[kMemoField]), NumberedMemo(5)) << label;
    }
  }
}

// Calls whose MEMOFLD names no memo. Ten blanks, as dBase tools write a call without
// one, show an empty memo and no box; a reference that is no number shows the memo-read
// box, then an empty memo: never the memo of the call shown before. Call 1 and call 3
// have their memos, call 2 the MEMOFLD of the case; calls 1 and 2 share their problem.
struct MemoFieldCase {
  std::string name;
  std::string memo_field;  // of call 2
  bool find;               // else browse
  std::function<void(platform::ScriptedConsole&)> keys;
  std::vector<int32_t> shown;  // the calls on the form when keys were taken, in order
  friend void PrintTo(const MemoFieldCase& c, std::ostream* out) { *out << c.name; }
};

class StoredMemoShown : public ::testing::TestWithParam<MemoFieldCase> {};

// The caller number on the form of `frame`, 0 when no numbered call is there.
int32_t CallOnForm(const platform::ScreenMemory& frame) {
  const std::string caller = TrimRight(frame.RowText(3).substr(10, 24));
  constexpr std::string_view kCaller = "CALLER ";
  return caller.starts_with(kCaller) ? std::stoi(caller.substr(kCaller.size())) : 0;
}

TEST_P(StoredMemoShown, AsItsOwnOrEmpty) {
  const MemoFieldCase& c = GetParam();
  DataDir dir;
  CallRecord call1 = NumberedCall(1);
  CallRecord call2 = NumberedCall(2);
  call1[kProblemField] = call2[kProblemField] = "No memo kept";
  ASSERT_EQ(AddStoredCall(dir, call1, NumberedMemo(1)), 1);
  ASSERT_EQ(AddCallWithMemoField(dir, call2, c.memo_field), 2);
  ASSERT_EQ(AddStoredCall(dir, NumberedCall(3), NumberedMemo(3)), 3);
  WatchedStation station(dir);
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  c.keys(station.script);
  if (c.find) {
    station.program.RunFind();
  } else {
    station.program.RunBrowse();
  }
  EXPECT_TRUE(station.script.ScriptDone());

  std::vector<int32_t> shown;
  for (const platform::ScreenMemory& frame : station.console.at_keys) {
    const int32_t n = CallOnForm(frame);
    if (n == 0) continue;
    if (shown.empty() || shown.back() != n) shown.push_back(n);
    // The memo window, columns 2 to 79 of rows 11 to 21: a memo starts in column 3.
    for (int row = 11; row <= 21; ++row) {
      std::string expected(78, ' ');
      if (n != 2 && row == 11) expected.replace(1, NumberedMemo(n).size(), NumberedMemo(n));
      EXPECT_EQ(frame.RowText(row).substr(1, 78), expected) << "call " << n << ", row " << row;
    }
  }
  EXPECT_EQ(shown, c.shown);

  const bool damaged = !IsBlankMemoReference(c.memo_field);
  int boxes = 0;
  for (const platform::ScreenMemory& frame : station.console.frames) {
    if (frame.RowText(13).substr(20, 22) != " ERROR WITH DBF FILES ") continue;
    ++boxes;
    EXPECT_EQ(frame.RowText(17).substr(20, 29), " - Can`t Get the Memo Field! ");
  }
  EXPECT_EQ(boxes, damaged ? 1 : 0);
  EXPECT_EQ(station.script.BeepCount(), damaged ? 1 : 0);
  station.program.Startup().CloseCallFiles();
}

void BrowseHomeDown(platform::ScriptedConsole& script) { script.PushKeys({kKeyHome, kKeyDown, kKeyEsc}); }
// Find by `letter` and `text`, going on past every hit but the last of `hits`.
std::function<void(platform::ScriptedConsole&)> FindSteppingOn(std::string letter, std::string text, int hits) {
  return [=](platform::ScriptedConsole& script) {
    script.PushText(letter + text);
    script.PushKey(kKeyEnter);
    for (int hit = 1; hit <= hits; ++hit) {
      script.PushClockStep(std::chrono::milliseconds(1));  // past the scan's poll
      script.PushKey(hit < hits ? uint16_t{' '} : kKeyEsc);
    }
  };
}

const std::string kBlankMemoField(10, ' ');

INSTANTIATE_TEST_SUITE_P(
    Screens, StoredMemoShown,
    ::testing::Values(MemoFieldCase{"BlankInBrowse", kBlankMemoField, false, BrowseHomeDown, {1, 2}},
                      MemoFieldCase{"BlankInFind", kBlankMemoField, true, FindSteppingOn("p", "no memo", 2), {2, 1}},
                      MemoFieldCase{"NoNumberInBrowse", "abc", false, BrowseHomeDown, {1, 2}},
                      MemoFieldCase{"NoNumberInFind", "abc", true, FindSteppingOn("c", "caller", 3), {3, 2, 1}}),
    [](const ::testing::TestParamInfo<MemoFieldCase>& info) { return info.param.name; });

// A call stored without a memo, revised from browse with a memo typed: the Re-Write
// gives it a memo of its own, and the other calls keep theirs.
TEST(BrowseRevision, CallWithoutAMemoGetsTheMemoTyped) {
  DataDir dir;
  ASSERT_EQ(AddStoredCall(dir, NumberedCall(1), NumberedMemo(1)), 1);
  ASSERT_EQ(AddCallWithMemoField(dir, NumberedCall(2), kBlankMemoField), 2);
  ASSERT_EQ(AddStoredCall(dir, NumberedCall(3), NumberedMemo(3)), 3);
  const std::vector<StoredCall> before = ReadCalls(dir);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Key(kKeyDown);
  station.Key(kKeyEnter);  // call 2 into entry
  station.Key(kKeyCtrlP);
  station.Type("typed memo");
  station.Key(kKeyCtrlEnter);  // stores the call from the memo editor
  station.Type("R");
  station.program.RunBrowse();
  EXPECT_TRUE(station.console.ScriptDone());
  EXPECT_EQ(MemoryRow(station, 6).substr(12, 18), "Log Record revised");
  EXPECT_FALSE(station.program.Parked());
  station.Close();

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].values, before[0].values);
  EXPECT_EQ(calls[2].values, before[2].values);
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "CALLER 2");
  const std::string& reference = calls[1].values[kMemoField];
  EXPECT_FALSE(IsBlankMemoReference(reference));
  EXPECT_GT(BlockOf(reference), 0) << reference;
  EXPECT_NE(BlockOf(reference), BlockOf(calls[0].values[kMemoField]));
  EXPECT_NE(BlockOf(reference), BlockOf(calls[2].values[kMemoField]));
  EXPECT_EQ(ReadMemoText(dir, reference), "typed memo");
  EXPECT_EQ(ReadMemoText(dir, calls[0].values[kMemoField]), NumberedMemo(1));
  EXPECT_EQ(ReadMemoText(dir, calls[2].values[kMemoField]), NumberedMemo(3));
}

}  // namespace
}  // namespace callog_test
