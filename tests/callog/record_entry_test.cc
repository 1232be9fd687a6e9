// Record entry through the main loop: new calls and revisions with their times, the
// field movements, aborting, parking and resuming, and the refused re-save.
#include <gtest/gtest.h>

#include "callog_fixture.h"

namespace callog_test {
namespace {

constexpr std::string_view kStoredMemo = "Called twice.\r\nSends logs.";

class RecordEntry : public ::testing::Test {
 protected:
  // The stored call of SampleCall with a short memo: record 1.
  void StoreSample(CallRecord call = SampleCall()) { ASSERT_EQ(AddStoredCall(dir, call, std::string(kStoredMemo)), 1); }

  // A revision of record 1: handed over as find does, entered from the main loop.
  void Revise(Station& station) {
    station.Open();
    station.HandOver(1);
    station.Key(kKeyF1);  // any key at the main menu: the loop then takes the hand-over
  }

  DataDir dir;
};

TEST_F(RecordEntry, NewCallStoresItsStartStopAndElapsedTime) {
  Station station(dir.path(), Day(1994, 3, 7), At(9, 58, 5), {{"NETNAME", "ANNE"}});
  station.Type("t");  // small letters work like capitals
  station.Type("J. SMITHSON");
  station.Key(kKeyEnter);
  station.Type("Acme Inc");
  station.Wait(minutes(15));
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.log.Start(), 0);
  EXPECT_TRUE(station.console.ScriptDone());

  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  const StoredCall& call = calls[0];
  EXPECT_FALSE(call.deleted);
  EXPECT_EQ(call.values[kCallerField], "J. SMITHSON" + std::string(13, ' '));  // full width
  EXPECT_EQ(call.Trimmed(kCompanyField), "Acme Inc");
  EXPECT_EQ(call.Trimmed(kOriginField), "ANNE");
  EXPECT_EQ(call.values[kStartDateField], "03/07/94");
  EXPECT_EQ(call.values[kStartTimeField], "09:58");
  EXPECT_EQ(call.values[kStopDateField], "03/07/94");
  EXPECT_EQ(call.values[kStopTimeField], "10:13");
  EXPECT_EQ(call.values[kElapseTimeField], "00:15");
  EXPECT_EQ(call.Trimmed(kClosedField), "");  // never answered
  // Its memo was never opened: stored empty.
  EXPECT_EQ(ReadMemoText(dir, call.values[kMemoField]), "");
  EXPECT_FALSE(station.log.State.TimerMode);
  EXPECT_EQ(station.log.State.StartTime, -1);
}

TEST_F(RecordEntry, RevisionAnsweredRewriteAddsItsTimeAndKeepsTheStart) {
  StoreSample();
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  Revise(station);
  station.Type(" JR");
  station.Wait(minutes(10));
  station.SaveAndEnd("r");

  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  const StoredCall& call = calls[0];
  EXPECT_EQ(call.Trimmed(kCallerField), "J. SMITHSON JR");
  EXPECT_EQ(call.values[kStartDateField], "03/07/94");
  EXPECT_EQ(call.values[kStartTimeField], "09:58");
  EXPECT_EQ(call.values[kStopDateField], "03/08/94");
  EXPECT_EQ(call.values[kStopTimeField], "11:10");
  EXPECT_EQ(call.values[kElapseTimeField], "00:25");
  // COUNTRY came to the form with its trailing blanks, the others without.
  EXPECT_EQ(station.log.Store.FormRecord[kCountryField], "US    ");
  EXPECT_EQ(station.log.Store.FormRecord[kCompanyField], "Acme Inc");
  EXPECT_EQ(ReadMemoText(dir, call.values[kMemoField]), kStoredMemo);
}

TEST_F(RecordEntry, RevisionAnsweredNewAppendsACallWithItsOwnMemo) {
  StoreSample();
  const std::vector<StoredCall> before = ReadCalls(dir);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  Revise(station);
  station.Wait(minutes(10));
  station.SaveAndEnd("xN");  // x is not an answer: asked again

  std::vector<StoredCall> calls = ReadCalls(dir);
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
  EXPECT_EQ(ReadMemoText(dir, added.values[kMemoField]), kStoredMemo);
  EXPECT_EQ(station.log.State.CurrentRecNo, 2);
}

TEST_F(RecordEntry, RevisionElapsedTimeIsTakenModuloADay) {
  CallRecord call = SampleCall();
  call[kElapseTimeField] = "23:50";
  StoreSample(call);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  Revise(station);
  station.Wait(minutes(20));
  station.SaveAndEnd("R");
  EXPECT_EQ(ReadCalls(dir)[0].values[kElapseTimeField], "00:10");
}

// The mended midnight: the stop date is the date of the save, and the elapsed time is
// worked out with the days of the two times.
TEST_F(RecordEntry, CallAcrossMidnightStoresTheTwentyMinutesAndTheNextDay) {
  Station station(dir.path(), Day(1994, 3, 7), At(23, 50, 5));
  station.Type("T");
  station.Type("Night caller");
  station.Wait(minutes(20));
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.log.Start(), 0);
  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].values[kStartDateField], "03/07/94");
  EXPECT_EQ(calls[0].values[kStartTimeField], "23:50");
  EXPECT_EQ(calls[0].values[kStopDateField], "03/08/94");
  EXPECT_EQ(calls[0].values[kStopTimeField], "00:10");
  EXPECT_EQ(calls[0].values[kElapseTimeField], "00:20");
}

TEST_F(RecordEntry, RevisionAcrossMidnightAddsItsTwentyMinutes) {
  StoreSample();
  Station station(dir.path(), Day(1994, 3, 8), At(23, 50, 5));
  Revise(station);
  station.Wait(minutes(20));
  station.SaveAndEnd("R");
  const StoredCall call = ReadCalls(dir)[0];
  EXPECT_EQ(call.values[kStopDateField], "03/09/94");
  EXPECT_EQ(call.values[kStopTimeField], "00:10");
  EXPECT_EQ(call.values[kElapseTimeField], "00:35");
}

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
  station.Key(kKeyEsc);  // parks
  station.Key(kKeyEsc);  // ends the program: the parked call is not stored
  station.log.MainLoop();
  station.Close();
  EXPECT_TRUE(station.log.State.EscapeMode);
  EXPECT_EQ(station.log.FormField, GetParam().form_field);
  EXPECT_EQ(station.log.MemoEdited, GetParam().memo_opened);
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
                      MovementCase{"CtrlTNoInProblemStays",
                                   {kKeyUp, kKeyUp, kKeyCtrlT, kKeyEnter}, 13, false}),
    [](const ::testing::TestParamInfo<MovementCase>& info) { return info.param.name; });

TEST_F(RecordEntry, CtrlTAnsweredYesAbortsTheCall) {
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Open();
  station.Type("T");
  station.Type("Smith");
  station.Key(kKeyEnter);
  station.Key(kKeyCtrlT);
  station.Type("y");
  station.Key(kKeyEsc);
  station.log.MainLoop();
  station.Close();
  EXPECT_TRUE(ReadCalls(dir).empty());
  EXPECT_FALSE(station.log.State.TimerMode);
  EXPECT_FALSE(station.log.State.EscapeMode);
  EXPECT_EQ(station.log.State.StartTime, -1);
}

TEST_F(RecordEntry, EscAtTheRewriteQuestionCanAbortTheRevision) {
  StoreSample();
  const std::vector<StoredCall> before = ReadCalls(dir);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  Revise(station);
  station.Type(" JR");
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  station.Type("n");    // not aborted: asked again
  station.Key(kKeyEsc);
  station.Type("y");    // aborted
  station.Key(kKeyEsc);
  station.log.MainLoop();
  station.Close();
  EXPECT_EQ(ReadCalls(dir)[0].values, before[0].values);
  EXPECT_FALSE(station.log.State.TimerMode);
  EXPECT_FALSE(station.log.State.EditExisting);
}

TEST_F(RecordEntry, ParkedInTheProblemFieldAndResumedThere) {
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5));
  station.Open();
  station.Type("T");
  station.Type("Smith");
  station.Enters(12);
  station.Type("Printer jams");
  station.Key(kKeyEsc);  // parks
  station.Wait(seconds(1));
  station.Key(kKeyEsc);  // leaves the main loop; the entry stays parked in the station
  station.log.MainLoop();
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  EXPECT_EQ(screen.RowText(5).substr(20, 36), "You have ESCAPED from a record edit.");
  EXPECT_EQ(screen.RowText(6).substr(23, 29), "You must press <T> to resume.");
  EXPECT_EQ(screen.At(5, 21).attr, station.log.State.HighAttr);
  EXPECT_EQ(station.log.FormField, 13);
  EXPECT_TRUE(station.log.State.TimerMode);

  station.Wait(minutes(5));
  station.Type("t");
  station.Type(" daily");
  station.Wait(minutes(5));
  station.SaveAndEnd();

  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "Smith");
  EXPECT_EQ(calls[0].Trimmed(kProblemField), "Printer jams daily");
  EXPECT_EQ(calls[0].values[kStartTimeField], "09:00");
  EXPECT_EQ(calls[0].values[kStopTimeField], "09:10");
  EXPECT_EQ(calls[0].values[kElapseTimeField], "00:10");  // the parked minutes count too
  EXPECT_FALSE(station.log.State.EscapeMode);
}

TEST_F(RecordEntry, ResumptionDrawsTheFormWithItsValues) {
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5), {{"NETNAME", "JOHNSMITH"}});
  station.Open();
  station.Type("Smith");
  station.Key(kKeyEnter);
  station.Type("Acme");
  station.Key(kKeyEsc);
  station.log.EditCall();  // a new call, parked in the Company field
  ASSERT_TRUE(station.log.State.EscapeMode);

  station.toolkit.screen.SetTextAttr(0x07);
  station.toolkit.screen.ClearWindow();
  station.Key(kKeyEsc);
  station.log.EditCall();  // resumed, and parked again at once
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  EXPECT_EQ(screen.RowText(3).substr(2, 40), "Caller: Smith" + std::string(21, ' ') + "Compan");
  EXPECT_EQ(screen.RowText(3).substr(36, 13), "Company: Acme");
  EXPECT_EQ(screen.RowText(3).substr(67, 11), "By: JOHNSMI");
  EXPECT_EQ(screen.RowText(9).substr(2, 9), "Problem: ");
  EXPECT_EQ(screen.RowText(9).substr(71, 7), "Ok? NO ");
  station.Close();
}

TEST_F(RecordEntry, NetnameIsCutToSevenCharacters) {
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0, 5), {{"NETNAME", "JOHNSMITH"}});
  station.Open();
  station.Key(kKeyEnter);
  station.Key(kKeyEnter);
  station.Key(kKeyEsc);  // parks in the By field, drawn with its value
  station.log.EditCall();
  EXPECT_EQ(station.toolkit.screen.Memory().RowText(3).substr(67, 11), "By: JOHNSMI");
  EXPECT_EQ(station.log.Store.FormRecord[kOriginField], "JOHNSMI");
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
  if (!c.stored_closed.empty()) station.HandOver(1);
  station.Key(kKeyUp);  // from the Caller field to the Ok? field
  for (uint16_t key : c.answer) station.Key(key);
  station.Key(kKeyEsc);
  station.log.EditCall();
  EXPECT_EQ(station.log.Store.FormRecord[kClosedField], c.closed);
  EXPECT_EQ(station.toolkit.screen.Memory().RowText(9).substr(75, 3), c.shown);
  station.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OkField,
    ::testing::Values(OkCase{"YesCloses", "", {'y'}, "T", "YES"}, OkCase{"CapitalYesCloses", "", {'Y'}, "T", "YES"},
                      OkCase{"NoOpens", "", {'n'}, "F", "NO "}, OkCase{"EmptyOpens", "", {}, "F", "NO "},
                      OkCase{"OtherLetterLeavesANewCallUnanswered", "", {'x'}, "", "NO "},
                      OkCase{"OtherLetterLeavesAClosedCallClosed", "T", {'x'}, "T", "NO "},
                      OkCase{"EnterOpensAClosedCall", "T", {kKeyEnter, kKeyEsc}, "F", "NO "}),
    [](const ::testing::TestParamInfo<OkCase>& info) { return info.param.name; });

TEST_F(RecordEntry, NewCallAfterARevisionDoesNotTakeItsMemo) {
  StoreSample();
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  Revise(station);      // loads the stored memo into MemoText
  station.Key(kKeyCtrlT);
  station.Type("y");    // aborted
  station.Type("T");
  station.Type("Next caller");
  station.SaveAndEnd();
  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "Next caller");
  EXPECT_EQ(ReadMemoText(dir, calls[1].values[kMemoField]), "");
}

// Mended: a refused re-save parks the entry, so the typed revision waits for T; R is
// refused again while the stored call differs, and N stores it as a new call.
TEST_F(RecordEntry, RefusedResaveParksAndKeepsTheTypedRevision) {
  StoreSample();
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  station.Open();
  station.HandOver(1);
  ChangeStoredField(dir, 1, kCompanyField, "Other Co");  // another station's save
  station.Type(" JR");
  station.Key(kKeyCtrlEnter);
  station.Type("R");
  station.log.EditCall();
  station.Wait(seconds(1));
  station.Key(kKeyEsc);
  station.log.MainLoop();  // shows the notice of the parked entry

  EXPECT_TRUE(station.log.State.EscapeMode);
  EXPECT_TRUE(station.log.State.TimerMode);
  EXPECT_TRUE(station.log.State.EditExisting);
  EXPECT_EQ(station.log.Store.ParkedRecord[kCallerField], "J. SMITHSON JR");
  EXPECT_EQ(station.toolkit.screen.Memory().RowText(5).substr(20, 36), "You have ESCAPED from a record edit.");
  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON");
  EXPECT_EQ(calls[0].Trimmed(kCompanyField), "Other Co");

  station.Type("t");  // the form comes back with the typed values
  station.Key(kKeyCtrlEnter);
  station.Type("R");  // still refused
  station.Key(kKeyEsc);
  station.log.MainLoop();
  EXPECT_TRUE(station.log.State.EscapeMode);
  calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON");

  station.Wait(minutes(4));
  station.Type("t");
  station.SaveAndEnd("N");
  EXPECT_FALSE(station.log.State.EscapeMode);
  EXPECT_FALSE(station.log.State.TimerMode);
  calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Trimmed(kCompanyField), "Other Co");
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "J. SMITHSON JR");
  EXPECT_EQ(calls[1].Trimmed(kCompanyField), "Acme Inc");
  EXPECT_EQ(calls[1].values[kStartTimeField], "11:00");
  EXPECT_EQ(calls[1].values[kElapseTimeField], "00:04");
  EXPECT_EQ(ReadMemoText(dir, calls[1].values[kMemoField]), kStoredMemo);
}

// While a revision is parked, find or browse load and show other calls; the resumed
// save with R still rewrites the revised call, tested against its own bytes, with its
// own memo.
TEST_F(RecordEntry, ParkedRevisionKeepsItsRecordAcrossOtherLoads) {
  StoreSample();
  CallRecord other = SampleCall();
  other[kCallerField] = "OTHER CALLER";
  ASSERT_EQ(AddStoredCall(dir, other, "Other memo"), 2);
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5));
  Revise(station);
  station.Type(" JR");
  station.Key(kKeyCtrlP);
  station.Type("edited ");
  station.Key(kKeyEsc);  // leaves the memo editor
  station.Key(kKeyEsc);  // parks the revision
  station.Key(kKeyEsc);
  station.log.MainLoop();
  ASSERT_TRUE(station.log.State.EscapeMode);

  // What a browse to record 2 leaves behind.
  CallLog& log = station.log;
  log.State.CurrentRecNo = 2;
  log.Store.LoadCall();
  log.Store.FormRecord = log.Store.StoreRecord;
  log.ClosedFlag = false;
  log.ShowMemo();
  log.FormField = 5;
  log.State.StartDay = log.State.StartTime = -1;

  station.Type("t");
  station.Type("!");  // resumed in the Caller field where it was parked
  station.Key(kKeyCtrlEnter);
  station.Type("R");
  station.Key(kKeyEsc);
  log.MainLoop();
  station.Close();

  std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON JR!");
  EXPECT_EQ(ReadMemoText(dir, calls[0].values[kMemoField]), "edited " + std::string(kStoredMemo));
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "OTHER CALLER");
  EXPECT_EQ(ReadMemoText(dir, calls[1].values[kMemoField]), "Other memo");
}

}  // namespace
}  // namespace callog_test
