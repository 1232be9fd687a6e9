// Browse: the start, the movement by scan code with its ends and the records it passes
// over, the resume position, the refresh in network mode, and the hand-over into
// record entry (also of a revision that is parked while other calls are browsed).
#include <gtest/gtest.h>

#include "callog/store/right_aligned.h"
#include "find_browse_fixture.h"

namespace callog_test {
namespace {

constexpr uint16_t kKeypad8 = 0x4838;  // Up with Num Lock on: it carries the digit

// The call on the form, as the screen shows it now.
std::string CallerShown(const Station& station) { return TrimRight(MemoryRow(station, 3).substr(10, 24)); }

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
  StoreNumberedCalls(dir, c.count, c.deleted);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  if (c.start > 0) {
    station.log.Browse.FromFirst = false;
    station.log.Browse.ResumePosition = c.start;
  }
  for (uint16_t key : c.keys) station.Key(key);
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  EXPECT_TRUE(station.console.ScriptDone());
  EXPECT_EQ(station.log.Browse.Shown, c.shown);
  EXPECT_EQ(station.log.Browse.ResumePosition, c.shown);
  EXPECT_EQ(station.log.State.CurrentRecNo, c.shown);
  EXPECT_EQ(CallerShown(station), "CALLER " + std::to_string(c.shown));
  EXPECT_EQ(MemoryRow(station, 1).substr(66, 12), "ReadRec#" + RightAligned(c.shown, 4));
  EXPECT_EQ(TrimRight(MemoryRow(station, 11).substr(2, 76)), NumberedMemo(c.shown));
  EXPECT_EQ(BumpCount(station), c.bumps);
  EXPECT_FALSE(station.log.State.BrowseMode);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowseMoves,
    ::testing::Values(
        MoveCase{"FirstBrowseStartsAtRecord1", 12, {}, 0, {}, 1, 0},
        MoveCase{"ResumePosition", 12, {}, 7, {}, 7, 0},
        MoveCase{"PgDnFrom5Of12", 12, {}, 5, {kKeyPgDn}, 12, 0},
        MoveCase{"PgDnTwiceFrom1Of30", 30, {}, 1, {kKeyPgDn, kKeyPgDn}, 30, 0},
        MoveCase{"PgUpFrom15", 30, {}, 15, {kKeyPgUp}, 1, 0},
        MoveCase{"PgUpFrom21", 30, {}, 21, {kKeyPgUp}, 1, 0},
        MoveCase{"PgUpFrom22", 30, {}, 22, {kKeyPgUp}, 2, 0},
        MoveCase{"End", 12, {}, 5, {kKeyEnd}, 12, 0},
        MoveCase{"Home", 12, {}, 5, {kKeyHome}, 1, 0},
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
  Browse() : station(dir.path(), Day(1994, 3, 8), At(11, 0, 5), WithPrinter(dir)) {}
  DataDir dir;
  Station station;
};

TEST_F(Browse, LeavingOnRecord7MakesTheNextBrowseStartThere) {
  StoreNumberedCalls(dir, 12);
  station.Open();
  for (int i = 0; i < 6; ++i) station.Key(kKeyDown);
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  EXPECT_EQ(station.log.Browse.Shown, 7);
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  EXPECT_EQ(station.log.Browse.Shown, 7);
  EXPECT_EQ(CallerShown(station), "CALLER 7");
  EXPECT_EQ(station.log.State.StartDay, -1);
  EXPECT_EQ(station.log.State.StartTime, -1);
}

TEST_F(Browse, FrameTitleAndBarWhileItWaits) {
  StoreNumberedCalls(dir, 3);
  station.Open();
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  const platform::ScreenMemory& screen = station.console.Presented();
  const std::string row22 = station.Row(22);
  const std::string row23 = station.Row(23);
  EXPECT_EQ(row22[16], '\xD5');
  EXPECT_EQ(row22[61], '\xB8');
  EXPECT_EQ(row23[16], '\xB3');
  EXPECT_EQ(row23[61], '\xB3');
  EXPECT_EQ(row22.substr(29, 17), "\xF9" "BROWSE FUNCTION" "\xF9");
  EXPECT_EQ(row23.substr(18, 42), "Use keypad to select, press <ENTER> to get");
  EXPECT_EQ(screen.At(22, 30).attr, 0x76);
  EXPECT_EQ(screen.At(23, 19).attr, 0x76);
  EXPECT_EQ(screen.At(22, 17).attr, station.log.State.NormalAttr);
  EXPECT_EQ(station.Row(24).substr(60, 5), "<ON >");
  EXPECT_EQ(station.log.State.BoxAttr, station.log.State.Scheme.BoxAttr);
  // The record's own dates and times on row 2, the clock leaving them alone.
  EXPECT_EQ(station.Row(2).substr(9, 8), "03/07/94");
  EXPECT_EQ(station.Row(2).substr(20, 5), "09:58");
}

// Another record drawn over a longer one leaves nothing of it behind.
TEST_F(Browse, ValueAreasAreBlankedBeforeTheNextRecord) {
  CallRecord full = NumberedCall(1);
  for (CallFieldIndex field : {kAddressField, kHardwareField, kSoftwareField, kProblemField, kPhoneField}) {
    full[field] = std::string(kCallFields[field].Width, '#');
  }
  ASSERT_EQ(AddStoredCall(dir, full, "m"), 1);
  ASSERT_EQ(AddStoredCall(dir, NumberedCall(2), "m"), 2);
  station.Open();
  station.Key(kKeyDown);
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  for (int row = 3; row <= 9; ++row) EXPECT_EQ(MemoryRow(station, row).find('#'), std::string::npos) << row;
}

TEST_F(Browse, EnterOutsideEscapeModeHandsTheRecordToEntry) {
  StoreNumberedCalls(dir, 5);
  station.Open();
  station.log.State.StartDay = 100;
  station.log.State.StartTime = 200;
  station.Key(kKeyDown);
  station.Key(kKeyDown);
  station.Key(kKeyEnter);
  station.log.RunBrowse();
  const CallLog& log = station.log;
  EXPECT_TRUE(log.State.BrowseMode);  // entry knows from it that the call is a stored one
  EXPECT_TRUE(log.State.EditRequest);
  EXPECT_TRUE(log.State.EditExisting);
  EXPECT_EQ(log.State.StartDay, -1);
  EXPECT_EQ(log.State.StartTime, -1);
  EXPECT_EQ(log.State.CurrentRecNo, 3);
  EXPECT_EQ(log.Browse.ResumePosition, 3);
  EXPECT_EQ(TrimRight(log.Store.FormRecord[kCallerField]), "CALLER 3");
  EXPECT_TRUE(station.console.ScriptDone());
}

TEST_F(Browse, EnterInEscapeModeIsRefusedAndLeavesTheTimer) {
  StoreNumberedCalls(dir, 5);
  station.Open();
  station.log.State.EscapeMode = true;
  station.log.State.StartDay = 100;
  station.log.State.StartTime = 200;
  station.Key(kKeyDown);
  station.Key(kKeyDown);
  station.Key(kKeyEnter);
  station.Type("q");  // not taken: browse has ended
  station.log.RunBrowse();
  const CallLog& log = station.log;
  EXPECT_FALSE(log.State.BrowseMode);
  EXPECT_FALSE(log.State.EditRequest);
  EXPECT_FALSE(log.State.EditExisting);
  EXPECT_EQ(log.State.StartDay, 100);  // not -1: no leaving on ESC
  EXPECT_EQ(log.State.StartTime, 0);   // as every record drawn in browse sets it
  EXPECT_EQ(log.Browse.ResumePosition, 3);
  EXPECT_EQ(MemoryRow(station, 6).substr(12, 61), "ERROR! You can't choose a browse in ESCAPE mode. returning...");
  EXPECT_FALSE(station.console.ScriptDone());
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
  station.log.RunBrowse();
  EXPECT_EQ(station.log.Browse.Shown, 2);  // 1, 2, 4, back to 2
  EXPECT_EQ(BumpCount(station), 0);
}

TEST(BrowseEmpty, TableWithoutRecordsToShowSaysSoAndReturns) {
  for (bool all_deleted : {false, true}) {
    DataDir dir;
    if (all_deleted) StoreNumberedCalls(dir, 4, {1, 2, 3, 4});
    Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
    station.Open();
    station.Type("q");  // not taken
    station.log.RunBrowse();
    EXPECT_EQ(MemoryRow(station, 6).substr(12, 52), "ERROR! There are no records to browse!. returning...") << all_deleted;
    EXPECT_FALSE(station.log.State.BrowseMode) << all_deleted;
    EXPECT_FALSE(station.console.ScriptDone()) << all_deleted;
    station.Close();
  }
}

TEST_F(Browse, DoesNotStartAfterAFailedTableOperation) {
  StoreNumberedCalls(dir, 3);
  station.Open();
  LastDbStatus = 502;
  station.Type("q");
  station.log.RunBrowse();
  EXPECT_FALSE(station.console.ScriptDone());
  EXPECT_EQ(station.log.Browse.Shown, 0);
  EXPECT_EQ(MemoryRow(station, 3), std::string(80, ' '));
  LastDbStatus = kOk;
}

// Keys that do not move keep the record on the form without reading it again.
TEST_F(Browse, KeysThatDoNotMoveReadNothing) {
  StoreNumberedCalls(dir, 5);
  station.Open();
  int reads = 0;
  platform::SetFileFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kRead && path.ends_with("D3.DBF")) ++reads;
    return 0;
  });
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  const int reads_for_one_record = reads;
  station.Type("ofnx8");
  station.Key(kKeyF1);
  station.Key(kKeyLeft);
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  platform::SetFileFaultHook({});
  EXPECT_EQ(reads, 2 * reads_for_one_record);
  EXPECT_EQ(PrintedRecordNumbers(dir), std::vector<int32_t>{1});
}

// In network mode End, Down and PgDn refresh the table before the record they lead to
// is loaded, and the move is worked out with the count known before: a call appended
// meanwhile by another station is reached by the next one of them. BrowseLoop runs
// without RunBrowse, whose refresh at the start would see the call at once.
TEST(BrowseNetwork, CallAppendedElsewhereIsReachedByTheNextEndOrDown) {
  for (bool network : {false, true}) {
    DataDir dir;
    StoreNumberedCalls(dir, 5);
    Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5), {},
                    network ? std::vector<std::string>{"/N"} : std::vector<std::string>{});
    station.Open();
    station.log.State.BrowseMode = true;
    ASSERT_EQ(AddStoredCall(dir, NumberedCall(6), NumberedMemo(6)), 6);  // by another station
    station.log.Browse.Position = 1;
    station.Key(kKeyEnd);  // to 5, the last record known
    station.Key(kKeyEnd);
    station.Key(kKeyEsc);
    station.log.BrowseLoop();
    EXPECT_EQ(station.log.Browse.Shown, network ? 6 : 5) << network;

    ASSERT_EQ(AddStoredCall(dir, NumberedCall(7), NumberedMemo(7)), 7);
    station.log.Browse.Position = station.log.Browse.Shown;
    station.Key(kKeyDown);  // the last record known: the bump
    station.Key(kKeyDown);
    station.Key(kKeyEsc);
    station.log.BrowseLoop();
    EXPECT_EQ(station.log.Browse.Shown, network ? 7 : 5) << network;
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
  platform::SetFileFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kOpen && path.ends_with("D3.DBT")) ++memo_reopens;
    return 0;
  });
  for (uint16_t key : {kKeyDown, kKeyPgDn, kKeyEnd, kKeyUp, kKeyPgUp, kKeyHome}) station.Key(key);
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  platform::SetFileFaultHook({});
  EXPECT_EQ(memo_reopens, 1 + 3);  // the start, then End, Down and PgDn
  EXPECT_EQ(station.log.Browse.Shown, 1);
}

// Positions are 32 bits wide: a table of more than 32767 calls is browsed to its end.
TEST(BrowseLargeTable, ReachesRecordsPast32767) {
  DataDir dir(/*make_files=*/false);
  DataDirectoryOptions options;
  options.Calls = 33000;
  options.Force = true;
  ASSERT_TRUE(MakeDataDirectory(dir.path(), options).Ok());
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Key(kKeyEnd);
  station.Key(kKeyUp);
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  EXPECT_EQ(station.log.Browse.Shown, 32999);
  EXPECT_EQ(MemoryRow(station, 1).substr(66, 13), "ReadRec#32999");
  station.Key(kKeyEsc);
  station.log.RunBrowse();
  EXPECT_EQ(station.log.Browse.Shown, 32999);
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
      EXPECT_EQ(calls[2].values[kMemoField], before[2].values[kMemoField]) << label;  // rewritten in place
      EXPECT_EQ(ReadMemoText(dir, calls[2].values[kMemoField]), NumberedMemo(3) + (memo_edited ? " edited" : ""))
          << label;
      EXPECT_EQ(ReadMemoText(dir, calls[4].values[kMemoField]), NumberedMemo(5)) << label;
    }
  }
}

}  // namespace
}  // namespace callog_test
