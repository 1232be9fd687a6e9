// Record entry through the main loop: new calls and revisions with their times, the
// field movements, aborting, parking and resuming, the refused re-save, and the failed
// store that parks the entry.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "find_browse_fixture.h"
#include "platform/files.h"
#include "tests/support/test_file_env.h"

namespace callog_test {
namespace {

constexpr std::string_view kStoredMemo = "Called twice.\r\nSends logs.";

class RecordEntry : public ::testing::Test {
 protected:
  // The stored call of SampleCall with a short memo: record 1.
  void StoreSample(CallRecord call = SampleCall()) {
    ASSERT_EQ(AddStoredCall(dir_, call, std::string(kStoredMemo)), 1);
  }

  DataDir dir_;
};

// Row 2 from its first value to the elapsed time, as the main menu shows it when no
// call is timed.
const std::string kNoCallTimed = "01/01/80 \x07 00:00  Stop: 01/01/80 \x07 00:00   ET: 00:00";
std::string TimedValues(const Station& station) { return station.toolkit.screen.Memory().RowText(2).substr(9, 52); }

// A new call typed and stored with Ctrl-Enter: its start, stop and elapsed time, and
// the mended midnight, where the stop date is the date of the save and the elapsed
// time is worked out with the days of the two times.
struct NewCallCase {
  std::string name;
  platform::DosTime start;  // on 03/07/94
  std::string netname;      // none when empty
  std::string menu_key;     // small letters work like capitals
  std::string caller;
  std::string company;  // typed after ENTER when not empty
  int wait_minutes;
  std::string start_time, stop_date, stop_time, elapsed;
};

void PrintTo(const NewCallCase& c, std::ostream* out) { *out << c.name; }

class NewCallTimes : public RecordEntry, public ::testing::WithParamInterface<NewCallCase> {};

TEST_P(NewCallTimes, StoresItsStartStopAndElapsedTime) {
  const NewCallCase& c = GetParam();
  std::map<std::string, std::string> environment;
  if (!c.netname.empty()) environment["NETNAME"] = c.netname;
  Station station(dir_.path(), Day(1994, 3, 7), c.start, environment);
  station.Type(c.menu_key);
  station.Type(c.caller);
  if (!c.company.empty()) {
    station.Key(kKeyEnter);
    station.Type(c.company);
  }
  station.Wait(minutes(c.wait_minutes));
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.program.Start(), 0);
  EXPECT_TRUE(station.console.ScriptDone());

  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 1u);
  const StoredCall& call = calls[0];
  EXPECT_FALSE(call.deleted);
  EXPECT_EQ(call.values[kCallerField], c.caller + std::string(24 - c.caller.size(), ' '));  // full width
  EXPECT_EQ(call.Trimmed(kCompanyField), c.company);
  EXPECT_EQ(call.Trimmed(kOriginField), c.netname);
  EXPECT_EQ(call.values[kStartDateField], "03/07/94");
  EXPECT_EQ(call.values[kStartTimeField], c.start_time);
  EXPECT_EQ(call.values[kStopDateField], c.stop_date);
  EXPECT_EQ(call.values[kStopTimeField], c.stop_time);
  EXPECT_EQ(call.values[kElapseTimeField], c.elapsed);
  EXPECT_EQ(call.Trimmed(kClosedField), "");  // never answered
  // Its memo was never opened: stored empty.
  EXPECT_EQ(ReadMemoText(dir_, call.values[kMemoField]), "");
  EXPECT_FALSE(station.program.Parked().has_value());  // the timer is off
}

INSTANTIATE_TEST_SUITE_P(Calls, NewCallTimes,
                         ::testing::Values(NewCallCase{"WithinAnHour", At(9, 58, 5), "ANNE", "t", "J. SMITHSON",
                                                       "Acme Inc", 15, "09:58", "03/07/94", "10:13", "00:15"},
                                           NewCallCase{"AcrossMidnight", At(23, 50, 5), "", "T", "Night caller", "", 20,
                                                       "23:50", "03/08/94", "00:10", "00:20"}),
                         [](const ::testing::TestParamInfo<NewCallCase>& info) { return info.param.name; });

TEST_F(RecordEntry, RevisionBringsTheStoredValuesToTheForm) {
  StoreSample();
  Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Key(kKeyEsc);  // parks in the Caller field
  station.Revise(1);
  station.Close();
  ASSERT_TRUE(station.program.Parked().has_value());
  const CallEntry& entry = *station.program.Parked();
  // COUNTRY came to the form with its trailing blanks, the others without.
  EXPECT_EQ(entry.values[kCountryField], "US    ");
  EXPECT_EQ(entry.values[kCompanyField], "Acme Inc");
  EXPECT_EQ(entry.values[kOriginField], "ANNE");
  ASSERT_TRUE(entry.revision.has_value());
  EXPECT_EQ(entry.revision->rec_no, 1);
}

TEST_F(RecordEntry, RevisionAnsweredNewAppendsACallWithItsOwnMemo) {
  StoreSample();
  const std::vector<StoredCall> before = ReadCalls(dir_);
  Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5), WithPrinter(dir_));
  station.Open();
  station.Wait(minutes(10));
  station.Key(kKeyCtrlEnter);
  station.Type("xN");  // x is not an answer: asked again
  // A new call then: not stored yet, its report has no record number.
  station.Type("T");
  station.Key(kKeyCtrlO);
  station.Key(kKeyCtrlT);
  station.Type("y");
  station.Key(kKeyEsc);
  station.Revise(1);
  station.program.MainLoop();
  station.Close();

  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].values, before[0].values);  // the stored call is not changed
  const StoredCall& added = calls[1];
  EXPECT_EQ(added.Trimmed(kCallerField), "J. SMITHSON");
  EXPECT_EQ(added.values[kStartDateField], "03/08/94");
  EXPECT_EQ(added.values[kStartTimeField], "11:00");
  EXPECT_EQ(added.values[kStopDateField], "03/08/94");
  EXPECT_EQ(added.values[kStopTimeField], "11:10");
  EXPECT_EQ(added.values[kElapseTimeField], "00:10");
  EXPECT_NE(BlockOf(added.values[kMemoField]), BlockOf(calls[0].values[kMemoField]));
  EXPECT_EQ(ReadMemoText(dir_, added.values[kMemoField]), kStoredMemo);
  EXPECT_EQ(PrintedRecordNumbers(dir_), std::vector<int32_t>{0});
}

// The stored call revised and answered R: the time of the revision is added to the
// stored elapsed time (modulo a day; across midnight with the days of the two times),
// the start stays, the stop is the save's, and the memo is kept.
struct RevisionCase {
  std::string name;
  std::string stored_elapsed;  // SampleCall's 00:15 when empty
  platform::DosTime opened;    // on 03/08/94
  std::string typed;           // after the stored caller
  int wait_minutes;
  std::string answer;
  std::string stop_date, stop_time, elapsed;
};

void PrintTo(const RevisionCase& c, std::ostream* out) { *out << c.name; }

class RevisionTimes : public RecordEntry, public ::testing::WithParamInterface<RevisionCase> {};

TEST_P(RevisionTimes, AddsItsTimeAndKeepsTheStart) {
  const RevisionCase& c = GetParam();
  CallRecord stored = SampleCall();
  if (!c.stored_elapsed.empty()) stored[kElapseTimeField] = c.stored_elapsed;
  StoreSample(stored);
  Station station(dir_.path(), Day(1994, 3, 8), c.opened);
  station.Open();
  station.Type(c.typed);
  station.Wait(minutes(c.wait_minutes));
  station.ReviseAndEnd(1, c.answer);

  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 1u);
  const StoredCall& call = calls[0];
  EXPECT_EQ(call.Trimmed(kCallerField), "J. SMITHSON" + c.typed);
  EXPECT_EQ(call.values[kStartDateField], "03/07/94");
  EXPECT_EQ(call.values[kStartTimeField], "09:58");
  EXPECT_EQ(call.values[kStopDateField], c.stop_date);
  EXPECT_EQ(call.values[kStopTimeField], c.stop_time);
  EXPECT_EQ(call.values[kElapseTimeField], c.elapsed);
  EXPECT_EQ(ReadMemoText(dir_, call.values[kMemoField]), kStoredMemo);
}

INSTANTIATE_TEST_SUITE_P(Revisions, RevisionTimes,
                         ::testing::Values(RevisionCase{"TypedAndAnsweredSmallR", "", At(11, 0, 5), " JR", 10, "r",
                                                        "03/08/94", "11:10", "00:25"},
                                           RevisionCase{"ElapsedModuloADay", "23:50", At(11, 0, 5), "", 20, "R",
                                                        "03/08/94", "11:20", "00:10"},
                                           RevisionCase{"AcrossMidnight", "", At(23, 50, 5), "", 20, "R", "03/09/94",
                                                        "00:10", "00:35"}),
                         [](const ::testing::TestParamInfo<RevisionCase>& info) { return info.param.name; });

// Keys given in a new call before ESC parks it; where the entry then stands.
struct MovementCase {
  std::string name;
  std::vector<uint16_t> keys;
  int form_field;    // the field ESC parked in
  bool memo_opened;  // the memo editor ran on the way
};

class FieldMovements : public ::testing::TestWithParam<MovementCase> {};

TEST_P(FieldMovements, MoveToTheirField) {
  DataDir dir;
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Open();
  station.Type("T");
  for (uint16_t key : GetParam().keys) station.Key(key);
  station.Key(kKeyEsc);        // parks
  station.QuitLosingParked();  // ends the program: the parked call is not stored
  station.program.MainLoop();
  station.Close();
  ASSERT_TRUE(station.program.Parked().has_value());
  EXPECT_EQ(station.program.Parked()->form_field, GetParam().form_field);
  EXPECT_EQ(station.program.Parked()->memo_state.edited, GetParam().memo_opened);
  EXPECT_TRUE(ReadCalls(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldMovements,
    ::testing::Values(MovementCase{"UpInCallerWrapsToOk", {kKeyUp}, 14, false},
                      MovementCase{"EndInCallerGoesToOk", {kKeyEnd}, 14, false},
                      MovementCase{"DownInCaller", {kKeyDown}, 2, false},
                      MovementCase{"HomeInCallerStays", {kKeyHome}, 1, false},
                      MovementCase{"EnterInCaller", {kKeyEnter}, 2, false},
                      MovementCase{"EnterThroughTheForm", std::vector<uint16_t>(12, kKeyEnter), 13, false},
                      MovementCase{"UpInBy", {kKeyEnter, kKeyEnter, kKeyUp}, 2, false},
                      MovementCase{"DownInCompany", {kKeyEnter, kKeyDown}, 3, false},
                      MovementCase{"HomeInBy", {kKeyEnter, kKeyEnter, kKeyHome}, 1, false},
                      MovementCase{"EndInCompanyOpensTheMemo", {kKeyEnter, kKeyEnd, kKeyEsc}, 1, true},
                      MovementCase{"EnterOnOkOpensTheMemo", {kKeyUp, kKeyEnter, kKeyEsc}, 1, true},
                      MovementCase{"DownOnOkOpensTheMemo", {kKeyUp, kKeyDown, kKeyEsc}, 1, true},
                      MovementCase{"UpOnOk", {kKeyUp, kKeyUp}, 13, false},
                      MovementCase{"CtrlTNoInCallerMovesOn", {kKeyCtrlT, 'n'}, 2, false},
                      MovementCase{"CtrlTEnterInCallerMovesOn", {kKeyCtrlT, kKeyEnter}, 2, false},
                      MovementCase{"CtrlTNoInCompanyStays", {kKeyEnter, kKeyCtrlT, 'N'}, 2, false},
                      MovementCase{"CtrlTNoInProblemStays", {kKeyUp, kKeyUp, kKeyCtrlT, kKeyEnter}, 13, false}),
    [](const ::testing::TestParamInfo<MovementCase>& info) { return info.param.name; });

TEST_F(RecordEntry, CtrlTAnsweredYesAbortsTheCall) {
  Station station(dir_.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Open();
  station.Type("T");
  station.Type("Smith");
  station.Key(kKeyEnter);
  station.Key(kKeyCtrlT);
  station.Type("y");
  station.Wait(seconds(1));  // the main menu's clock shows that no call is timed
  station.Key(kKeyEsc);
  station.program.MainLoop();
  station.Close();
  EXPECT_TRUE(ReadCalls(dir_).empty());
  EXPECT_FALSE(station.program.Parked().has_value());
  EXPECT_EQ(TimedValues(station), kNoCallTimed);
}

TEST_F(RecordEntry, EscAtTheRewriteQuestionCanAbortTheRevision) {
  StoreSample();
  const std::vector<StoredCall> before = ReadCalls(dir_);
  Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Type(" JR");
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  station.Type("n");  // not aborted: asked again
  station.Key(kKeyEsc);
  station.Type("y");  // aborted
  station.Revise(1);
  station.Wait(seconds(1));
  station.Key(kKeyEsc);
  station.program.MainLoop();
  station.Close();
  EXPECT_EQ(ReadCalls(dir_)[0].values, before[0].values);
  EXPECT_FALSE(station.program.Parked().has_value());
  EXPECT_EQ(TimedValues(station), kNoCallTimed);
}

TEST_F(RecordEntry, ParkedInTheProblemFieldAndResumedThere) {
  Station station(dir_.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Open();
  station.Type("T");
  station.Type("Smith");
  station.Enters(12);
  station.Type("Printer jams");
  station.Key(kKeyEsc);  // parks
  station.Wait(seconds(1));
  station.QuitLosingParked();  // leaves the main loop; the entry stays parked in the station
  station.program.MainLoop();
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  EXPECT_EQ(screen.RowText(5).substr(20, 36), "You have ESCAPED from a record edit.");
  EXPECT_EQ(screen.RowText(6).substr(23, 29), "You must press <T> to resume.");
  EXPECT_EQ(screen.At(5, 21).attr, station.program.Scheme().high_attr);
  EXPECT_NE(screen.RowText(24).find("Timer <ON >"), std::string::npos) << screen.RowText(24);
  ASSERT_TRUE(station.program.Parked().has_value());
  EXPECT_EQ(station.program.Parked()->form_field, 13);

  station.Wait(minutes(5));
  station.Type("t");
  station.Type(" daily");
  station.Wait(minutes(5));
  station.SaveAndEnd();

  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "Smith");
  EXPECT_EQ(calls[0].Trimmed(kProblemField), "Printer jams daily");
  EXPECT_EQ(calls[0].values[kStartTimeField], "09:00");
  EXPECT_EQ(calls[0].values[kStopTimeField], "09:10");
  EXPECT_EQ(calls[0].values[kElapseTimeField], "00:10");  // the parked minutes count too
  EXPECT_FALSE(station.program.Parked().has_value());
}

TEST_F(RecordEntry, ResumptionDrawsTheFormWithItsValues) {
  Station station(dir_.path(), Day(1994, 3, 7), At(9, 0, 5), {{"NETNAME", "JOHNSMITH"}});
  station.Open();
  station.Type("Smith");
  station.Key(kKeyEnter);
  station.Type("Acme");
  station.Key(kKeyEsc);
  station.program.RunEntry();  // a new call, parked in the Company field
  ASSERT_TRUE(station.program.Parked().has_value());

  station.toolkit.screen.Window().SetAttr(0x07);
  station.toolkit.screen.ClearWindow();
  station.Key(kKeyEsc);
  station.program.RunEntry();  // resumed, and parked again at once
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  EXPECT_EQ(screen.RowText(3).substr(2, 40), "Caller: Smith" + std::string(21, ' ') + "Compan");
  EXPECT_EQ(screen.RowText(3).substr(36, 13), "Company: Acme");
  EXPECT_EQ(screen.RowText(3).substr(67, 11), "By: JOHNSMI");
  EXPECT_EQ(screen.RowText(9).substr(2, 9), "Problem: ");
  EXPECT_EQ(screen.RowText(9).substr(71, 7), "Ok? NO ");
  station.Close();
}

TEST_F(RecordEntry, NetnameIsCutToSevenCharacters) {
  Station station(dir_.path(), Day(1994, 3, 7), At(9, 0, 5), {{"NETNAME", "JOHNSMITH"}});
  station.Open();
  station.Key(kKeyEnter);
  station.Key(kKeyEnter);
  station.Key(kKeyEsc);  // parks in the By field, drawn with its value
  station.program.RunEntry();
  EXPECT_EQ(station.toolkit.screen.Memory().RowText(3).substr(67, 11), "By: JOHNSMI");
  ASSERT_TRUE(station.program.Parked().has_value());
  EXPECT_EQ(station.program.Parked()->values[kOriginField], "JOHNSMI");
  station.Close();
}

struct OkCase {
  std::string name;
  std::string stored_closed;  // "" for a new call
  std::vector<uint16_t> answer;
  std::string closed;
  std::string shown;
};

class OkField : public ::testing::TestWithParam<OkCase> {};

TEST_P(OkField, SetsClosedFromTheAnswer) {
  const OkCase& c = GetParam();
  DataDir dir;
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  if (!c.stored_closed.empty()) {
    CallRecord call = SampleCall();
    call[kClosedField] = c.stored_closed;
    ASSERT_EQ(AddStoredCall(dir, call, ""), 1);
  }
  station.Open();
  station.Key(kKeyUp);  // from the Caller field to the Ok? field
  for (uint16_t key : c.answer) station.Key(key);
  station.Key(kKeyEsc);
  if (c.stored_closed.empty()) {
    station.program.RunEntry();
  } else {
    station.Revise(1);
  }
  ASSERT_TRUE(station.program.Parked().has_value());
  EXPECT_EQ(station.program.Parked()->values[kClosedField], c.closed);
  EXPECT_EQ(station.program.Parked()->closed, c.shown == "YES");
  EXPECT_EQ(station.toolkit.screen.Memory().RowText(9).substr(75, 3), c.shown);
  station.Close();
}

INSTANTIATE_TEST_SUITE_P(Answers, OkField,
                         ::testing::Values(OkCase{"YesCloses", "", {'y'}, "T", "YES"},
                                           OkCase{"CapitalYesCloses", "", {'Y'}, "T", "YES"},
                                           OkCase{"NoOpens", "", {'n'}, "F", "NO "},
                                           OkCase{"EmptyOpens", "", {}, "F", "NO "},
                                           OkCase{"OtherLetterLeavesANewCallUnanswered", "", {'x'}, "", "NO "},
                                           OkCase{"OtherLetterLeavesAClosedCallClosed", "T", {'x'}, "T", "NO "},
                                           OkCase{"EnterOpensAClosedCall", "T", {kKeyEnter, kKeyEsc}, "F", "NO "}),
                         [](const ::testing::TestParamInfo<OkCase>& info) { return info.param.name; });

TEST_F(RecordEntry, NewCallAfterARevisionDoesNotTakeItsMemo) {
  StoreSample();
  Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Key(kKeyCtrlT);
  station.Type("y");
  station.Revise(1);  // the stored memo loaded and shown, then the revision aborted
  station.Type("T");
  station.Type("Next caller");
  station.SaveAndEnd();
  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "Next caller");
  EXPECT_EQ(ReadMemoText(dir_, calls[1].values[kMemoField]), "");
}

// Mended: a refused re-save parks the entry, so the typed revision waits for T; R is
// refused again while the stored call differs, and N stores it as a new call. Each
// refusal shows one error box.
TEST_F(RecordEntry, RefusedResaveParksAndKeepsTheTypedRevision) {
  StoreSample();
  Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  const FoundCall found = station.Found(1);
  ChangeStoredField(dir_, 1, kCompanyField, "Other Co");  // another station's save
  station.Type(" JR");
  station.Key(kKeyCtrlEnter);
  station.Type("R");
  station.program.Revise(found);
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  const platform::ScreenMemory box = test_support::LastErrorBoxFrame(station.console.PausedFrames());
  EXPECT_EQ(box.RowText(17).substr(20, 48), " Values Not Saved! Someone Changed Your Record! ");
  EXPECT_EQ(station.console.BeepCount(), 1);
  station.Wait(seconds(1));
  station.QuitLosingParked();
  station.program.MainLoop();  // shows the notice of the parked entry

  ASSERT_TRUE(station.program.Parked().has_value());
  EXPECT_TRUE(station.program.Parked()->revision.has_value());
  EXPECT_EQ(station.program.Parked()->values[kCallerField], "J. SMITHSON JR");
  EXPECT_EQ(screen.RowText(5).substr(20, 36), "You have ESCAPED from a record edit.");
  EXPECT_NE(screen.RowText(24).find("Timer <ON >"), std::string::npos) << screen.RowText(24);
  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON");
  EXPECT_EQ(calls[0].Trimmed(kCompanyField), "Other Co");

  station.Type("t");  // the form comes back with the typed values
  station.Key(kKeyCtrlEnter);
  station.Type("R");  // still refused
  station.QuitLosingParked();
  station.program.MainLoop();
  EXPECT_TRUE(station.program.Parked().has_value());
  EXPECT_EQ(station.console.BeepCount(), 2);
  calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON");

  station.Wait(minutes(4));
  station.Type("t");
  station.SaveAndEnd("N");
  EXPECT_FALSE(station.program.Parked().has_value());
  calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Trimmed(kCompanyField), "Other Co");
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "J. SMITHSON JR");
  EXPECT_EQ(calls[1].Trimmed(kCompanyField), "Acme Inc");
  EXPECT_EQ(calls[1].values[kStartTimeField], "11:00");
  EXPECT_EQ(calls[1].values[kElapseTimeField], "00:04");
  EXPECT_EQ(ReadMemoText(dir_, calls[1].values[kMemoField]), kStoredMemo);
}

// While a revision is parked, browse loads and shows another call; the resumed save
// with R still rewrites the revised call, tested against its own bytes, with its own
// memo.
TEST_F(RecordEntry, ParkedRevisionKeepsItsRecordAcrossOtherLoads) {
  StoreSample();
  CallRecord other = SampleCall();
  other[kCallerField] = "OTHER CALLER";
  ASSERT_EQ(AddStoredCall(dir_, other, "Other memo"), 2);
  Station station(dir_.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.Type(" JR");
  station.Key(kKeyCtrlP);
  station.Type("edited ");
  station.Key(kKeyEsc);  // leaves the memo editor
  station.Key(kKeyEsc);  // parks the revision
  station.Revise(1);
  ASSERT_TRUE(station.program.Parked().has_value());

  // A browse from record 1 down to record 2, left with ESC.
  station.Key(kKeyDown);
  station.Key(kKeyEsc);
  station.program.RunBrowse();
  ASSERT_EQ(station.toolkit.screen.Memory().RowText(3).substr(2, 20), "Caller: OTHER CALLER");

  station.Type("t");
  station.Type("!");  // resumed in the Caller field where it was parked
  station.Key(kKeyCtrlEnter);
  station.Type("R");
  station.Key(kKeyEsc);
  station.program.MainLoop();
  station.Close();

  std::vector<StoredCall> calls = ReadCalls(dir_);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON JR!");
  EXPECT_EQ(ReadMemoText(dir_, calls[0].values[kMemoField]), "edited " + std::string(kStoredMemo));
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "OTHER CALLER");
  EXPECT_EQ(ReadMemoText(dir_, calls[1].values[kMemoField]), "Other memo");
}

// A store that fails parks the entry with everything typed; once the fault is gone, T
// and Ctrl-Enter store it, exactly once.
struct StoreFaultCase {
  std::string name;
  bool revision;          // a revision of a stored call, else a new call
  platform::FileOp op;    // the operation that fails ...
  std::string_view file;  // ... on this file
  std::string_view box;   // the error box's text
  bool after_the_record;  // the record was written before the failure
};
void PrintTo(const StoreFaultCase& c, std::ostream* out) { *out << c.name; }

// Fails `op` on the file whose path ends in `file` while it lives, counting the failures.
class FileFault {
 public:
  FileFault(platform::FileOp op, std::string_view file, int& failures) {
    test_support::SetTestFaultHook([op, file, &failures](platform::FileOp asked, const std::string& path) {
      const bool hit = asked == op && path.size() >= file.size() && path.substr(path.size() - file.size()) == file;
      failures += hit ? 1 : 0;
      return hit ? platform::IoStatus{kDosAccessDenied} : platform::IoStatus{0};
    });
  }
  ~FileFault() { test_support::SetTestFaultHook({}); }
  FileFault(const FileFault&) = delete;
  FileFault& operator=(const FileFault&) = delete;
};

std::string TextOf(const MemoBuffer& memo) { return std::string(memo.begin(), memo.begin() + MemoTextLength(memo)); }

class FailedStore : public ::testing::TestWithParam<StoreFaultCase> {};

TEST_P(FailedStore, ParksTheEntryAndStoresItOnceAfterwards) {
  const StoreFaultCase& c = GetParam();
  DataDir dir;
  constexpr std::string_view kStored = "stored memo";
  if (c.revision) {
    ASSERT_EQ(AddStoredCall(dir, SampleCall(), std::string(kStored)), 1);
  }
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5), {{"NETNAME", "ANNE"}});
  station.Open();
  std::optional<FoundCall> found;
  if (c.revision) found = station.Found(1);

  // The call, and a memo of eleven lines typed at its top: 550 bytes, more than the
  // stored memo's one block, so a revision's memo is appended anew as well.
  station.Type(c.revision ? " JR" : "FAULT CALLER");
  station.Key(kKeyEnter);
  if (!c.revision) station.Type("Faulty Co");
  station.Key(kKeyCtrlP);
  std::string typed;
  for (int line = 0; line < 11; ++line) {
    const std::string text(48, static_cast<char>('a' + line));
    station.Type(text);
    station.Key(kKeyEnter);
    typed += text + "\r\n";
  }
  station.Key(kKeyEsc);
  station.Key(kKeyCtrlEnter);
  if (c.revision) station.Type("R");
  const std::string caller = c.revision ? "J. SMITHSON JR" : "FAULT CALLER";
  const std::string company = c.revision ? "Acme Inc" : "Faulty Co";
  const std::string memo = typed + (c.revision ? std::string(kStored) : "");

  int failures = 0;
  {
    FileFault fault(c.op, c.file, failures);
    if (found) {
      station.program.Revise(*found);
    } else {
      station.program.RunEntry();
    }
  }
  ASSERT_GE(failures, 1) << "the fault was never met";
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  const platform::ScreenMemory box = test_support::LastErrorBoxFrame(station.console.PausedFrames());
  EXPECT_EQ(box.RowText(13).substr(20, 22), " ERROR WITH DBF FILES ");
  EXPECT_EQ(box.RowText(15).substr(26, 12), " Error #  5.");
  EXPECT_EQ(box.RowText(17).substr(20, c.box.size()), c.box);
  EXPECT_EQ(station.console.BeepCount(), 1);  // one box

  ASSERT_TRUE(station.program.Parked().has_value());
  const CallEntry& parked = *station.program.Parked();
  EXPECT_EQ(TrimRight(parked.values[kCallerField]), caller);
  EXPECT_EQ(TrimRight(parked.values[kCompanyField]), company);
  EXPECT_EQ(TextOf(parked.memo), memo);
  // Written already: the parked entry revises that record.
  EXPECT_EQ(parked.revision.has_value(), c.revision || c.after_the_record);
  if (parked.revision) {
    EXPECT_EQ(parked.revision->rec_no, 1);
  }

  station.Wait(seconds(1));
  station.QuitLosingParked();
  station.program.MainLoop();
  EXPECT_EQ(screen.RowText(5).substr(20, 36), "You have ESCAPED from a record edit.");

  station.Type("T");
  station.Key(kKeyCtrlEnter);
  if (c.revision || c.after_the_record) station.Type("R");
  station.Key(kKeyEsc);
  station.program.MainLoop();
  station.Close();
  EXPECT_FALSE(station.program.Parked().has_value());
  EXPECT_EQ(station.console.BeepCount(), 1);

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].deleted);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), caller);
  EXPECT_EQ(calls[0].Trimmed(kCompanyField), company);
  EXPECT_EQ(calls[0].Trimmed(kOriginField), "ANNE");
  EXPECT_EQ(ReadMemoText(dir, calls[0].values[kMemoField]), memo);
}

using platform::FileOp;
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedStore,
    ::testing::Values(
        StoreFaultCase{"NewCallTableFlush", false, FileOp::kFlush, "D3.DBF", " Values Not Appended to DBF! ", true},
        StoreFaultCase{"NewCallRecordWrite", false, FileOp::kWrite, "D3.DBF", " Values Not Appended to DBF! ", false},
        StoreFaultCase{"NewCallMemoWrite", false, FileOp::kWrite, "D3.DBT", " Values Not Appended to DBT! ", false},
        StoreFaultCase{"RevisionTableFlush", true, FileOp::kFlush, "D3.DBF", " Values Not Re-Saved to DBF! ", true},
        StoreFaultCase{"RevisionRecordWrite", true, FileOp::kWrite, "D3.DBF", " Values Not Re-Saved to DBF! ", false},
        StoreFaultCase{"RevisionMemoWrite", true, FileOp::kWrite, "D3.DBT", " Values Not Re-Saved to DBT! ", false}),
    [](const ::testing::TestParamInfo<StoreFaultCase>& info) { return info.param.name; });

}  // namespace
}  // namespace callog_test
