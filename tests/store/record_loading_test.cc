// Loading a call and its memo, and the re-read before a re-save.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace store_test {
namespace {

// Exercises LoadCall, which reads the record numbered CurrentRecNo into WorkBuffer, LoadedBuffer
// and StoreRecord, and LoadMemo, which follows the block number in FormRecord into MemoText. The
// fixture runs the LoadCall cases with network mode on and off; the other tests build their own
// Station. Sentinel values set beforehand show whether a load that fails leaves the earlier
// contents alone. A failed read shows one error box, while a failed lock stops the load silently.
// StoreBusy has to be set during a box and clear again once the operation returns.
class LoadCallTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    MakeCallFiles(dir);
    // Five records, of which number 3 is marked deleted.
    AddPlainRecords(dir, 5, {3});
    station = std::make_unique<Station>(dir, GetParam());
    ASSERT_TRUE(station->store.OpenCallFiles());
    station->ClearScreen();
    station->store.StoreRecord.Clear();
    // A sentinel: it is still there afterwards only if LoadCall did not fill StoreRecord.
    station->store.StoreRecord[kCallerField] = "BEFORE";
  }
  TempDir dir;
  std::unique_ptr<Station> station;
};

TEST_P(LoadCallTest, ALiveRecordShowsCountersAndFillsStoreRecord) {
  // Record 4 lies behind the deleted one. Getting "CALL 4" back shows that a deleted record still
  // counts in the numbering.
  station->ctx.CurrentRecNo = 4;
  station->store.LoadCall();
  EXPECT_EQ(LastDbStatus, kOk);
  EXPECT_EQ(station->store.RecordState, 0);
  EXPECT_EQ(station->store.StoreRecord[kCallerField], "CALL 4" + std::string(18, ' '));
  EXPECT_EQ(station->store.LoadedBuffer.size(), static_cast<size_t>(kCallRecordLength));
  EXPECT_EQ(station->store.WorkBuffer, station->store.LoadedBuffer);
  // The number is right-aligned in four places after the nine characters of "TotalRec#", which
  // makes 13.
  EXPECT_EQ(station->Text(1, 3, 13), "TotalRec#   5");
  EXPECT_EQ(station->console.beeps, 0);
  EXPECT_FALSE(station->ctx.StoreBusy);
  ExpectNoLocksHeld(dir, *station);
}

TEST_P(LoadCallTest, NoCallToLoadLeavesStoreRecordAlone) {
  const struct {
    int32_t rec_no;
    // 0 stands for a live record, 1 for one marked deleted and -1 for one that could not be read.
    int16_t record_state;
    bool read_fails;
  } cases[] = {
      {3, 1, false},  // marked deleted: no message, no counters
      {0, -1, true},  // no such record: the record-read message
      {6, -1, true},  // one beyond the last record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rec_no);
    station->ClearScreen();
    station->ctx.CurrentRecNo = c.rec_no;
    station->store.LoadCall();
    EXPECT_EQ(station->store.RecordState, c.record_state);
    EXPECT_EQ(station->store.StoreRecord[kCallerField], "BEFORE");
    EXPECT_EQ(station->Text(1, 1, 80), std::string(80, ' '));  // no counters
    if (c.read_fails) {
      EXPECT_EQ(LastDbStatus, kRecordOutOfRange);
      EXPECT_EQ(station->console.beeps, 1);
      EXPECT_EQ(station->BoxMessage(), " - Can`t Get the Record!");
      EXPECT_EQ(station->Text(15, 27, 12), " Error #502.");
    } else {
      // A deleted record is no database error, so LastDbStatus alone does not tell a caller that
      // nothing was loaded; RecordState does.
      EXPECT_EQ(LastDbStatus, kOk);
      EXPECT_EQ(station->console.beeps, 0);
    }
    EXPECT_FALSE(station->ctx.StoreBusy);
    ExpectNoLocksHeld(dir, *station);
  }
}

// The last argument names the two runs, so a failure reads Network or SingleStation instead of an
// index.
INSTANTIATE_TEST_SUITE_P(BothModes, LoadCallTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Network" : "SingleStation"; });

TEST(LoadCallLockTest, LockFailureStopsWithoutAMessage) {
  TempDir dir;
  MakeCallFiles(dir);
  AddPlainRecords(dir, 5);
  Station station(dir, true);
  ASSERT_TRUE(station.store.OpenCallFiles());
  station.ClearScreen();
  station.store.StoreRecord[kCallerField] = "BEFORE";
  // A lock already held through this handle answers 541.
  ASSERT_EQ(LockTableHeader(*station.store.CallTable, LockTry), kOk);
  station.ctx.CurrentRecNo = 4;
  station.store.LoadCall();
  // LoadCall gives up at the lock, before it reads the record: no counters, no box, and
  // StoreRecord as it was.
  EXPECT_EQ(LastDbStatus, kLockAlreadyHeld);
  EXPECT_EQ(station.console.beeps, 0);
  EXPECT_EQ(station.store.StoreRecord[kCallerField], "BEFORE");
  EXPECT_EQ(station.Text(1, 1, 80), std::string(80, ' '));
  EXPECT_FALSE(station.ctx.StoreBusy);
  // The release still succeeds, so the failed LoadCall did not drop the lock that the test took.
  EXPECT_EQ(LockTableHeader(*station.store.CallTable, LockRelease), kOk);
}

TEST(LoadCallCountersTest, RowOneShowsTotalAndReadNumbersAtTheCursorAttribute) {
  const struct {
    int records;
    int32_t rec_no;
    std::string_view total, read;
  } cases[] = {
      {123, 7, "TotalRec# 123", "ReadRec#   7"},
      {10000, 10000, "TotalRec#10000", "ReadRec#10000"},  // a wider number takes its room
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    TempDir dir;
    MakeCallFiles(dir);
    AddPlainRecords(dir, c.records);
    Station station(dir);
    ASSERT_TRUE(station.store.OpenCallFiles());
    station.ClearScreen();
    // An attribute and a cursor position set by the test: the counters must take over the first,
    // and the second must be unchanged after they are drawn.
    station.tk.screen.SetTextAttr(0x1E);
    station.tk.screen.MoveCursor(40, 12);
    station.ctx.CurrentRecNo = c.rec_no;
    station.store.LoadCall();
    // Takes in the blanks on both sides. For 123 that is 2 + 13 + 1 = 16 columns, for 10000 it is
    // 17, so a number that spilled further would be caught.
    EXPECT_EQ(station.Text(1, 1, 2 + c.total.size() + 1), "  " + std::string(c.total) + " ");
    EXPECT_EQ(station.Text(1, 67, c.read.size()), c.read);
    EXPECT_EQ(station.tk.screen.Memory().At(1, 3).attr, 0x1E);
    EXPECT_EQ(station.tk.screen.Memory().At(1, 67).attr, 0x1E);
    EXPECT_EQ(station.tk.screen.CursorColumn(), 40);
    EXPECT_EQ(station.tk.screen.CursorRow(), 12);
  }
}

TEST(LoadMemoTest, ReadsTheMemoNamedOnTheForm) {
  for (bool network_mode : {false, true}) {
    SCOPED_TRACE(network_mode);
    TempDir dir;
    MakeCallFiles(dir);
    Station station(dir, network_mode);
    ASSERT_TRUE(station.store.OpenCallFiles());
    station.AppendNewCall("SMITH", "Printer jams\r\nafter the first page");
    ASSERT_FALSE(station.store.StoreFailed);

    // Overwrites what the append left in MemoText, so the text compared below must have been read
    // from the memo file.
    station.ctx.MemoText.fill('z');
    station.LoadForRevision(1);
    EXPECT_EQ(LastDbStatus, kOk);
    EXPECT_EQ(MemoTextOf(station.ctx.MemoText), "Printer jams\r\nafter the first page");
    EXPECT_EQ(station.console.beeps, 0);
    EXPECT_FALSE(station.ctx.StoreBusy);
    ExpectNoLocksHeld(dir, station);

    // A reference that is no block number.
    station.store.FormRecord[kMemoField] = std::string(10, ' ');
    station.store.LoadMemo();
    EXPECT_EQ(LastDbStatus, kFieldNotFound);
    // The good load above made no beep, so this one belongs to the bad reference.
    EXPECT_EQ(station.console.beeps, 1);
    EXPECT_EQ(station.BoxMessage(), " - Can`t Get the Memo Field! ");
    ExpectNoLocksHeld(dir, station);
  }
}

TEST(LoadMemoTest, LockFailureStopsWithoutAMessage) {
  TempDir dir;
  MakeCallFiles(dir);
  Station station(dir, true);
  ASSERT_TRUE(station.store.OpenCallFiles());
  station.AppendNewCall("SMITH", "Printer jams");
  // A well-formed reference, right-aligned in its ten places, so that the lock is what stops the
  // load and not the block number.
  station.store.FormRecord[kMemoField] = "         1";
  station.ctx.MemoText.fill('z');
  ASSERT_EQ(LockMemoFile(*station.store.CallMemoFile, LockTry), kOk);
  station.store.LoadMemo();
  EXPECT_EQ(LastDbStatus, kLockAlreadyHeld);
  EXPECT_EQ(station.console.beeps, 0);
  EXPECT_EQ(station.ctx.MemoText[0], 'z');
  EXPECT_EQ(LockMemoFile(*station.store.CallMemoFile, LockRelease), kOk);
}

// The clock is not redrawn while StoreBusy is set: it stays set through the error box.
TEST(StoreBusyTest, SetWhileAnOperationShowsItsBox) {
  TempDir dir;
  MakeCallFiles(dir);
  Station station(dir, true);
  ASSERT_TRUE(station.store.OpenCallFiles());
  station.AppendNewCall("SMITH", "Printer jams");
  const struct {
    std::string_view name;
    // A plain function pointer is enough because the lambdas capture nothing. Each one has to make
    // its operation fail, since the test samples StoreBusy during the pause of the error box.
    void (*fail)(Station&);
  } cases[] = {
      {"LoadCall", [](Station& s) { s.ctx.CurrentRecNo = 0; s.store.LoadCall(); }},
      {"LoadMemo", [](Station& s) { s.store.FormRecord[kMemoField] = "none"; s.store.LoadMemo(); }},
      {"RegetCall", [](Station& s) { s.ctx.CurrentRecNo = 0; s.store.RegetCall(); }},
      {"ResaveCall", [](Station& s) { s.ctx.CurrentRecNo = 1; s.store.ResaveCall(); }},  // never loaded: refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    station.ClearScreen();
    std::vector<bool> busy_during_pauses;
    station.console.on_pause = [&] { busy_during_pauses.push_back(station.ctx.StoreBusy); };
    c.fail(station);
    // Without this check an operation that showed no box would pass, because the loop below would
    // have nothing to look at.
    EXPECT_FALSE(busy_during_pauses.empty());
    for (bool busy : busy_during_pauses) EXPECT_TRUE(busy);
    EXPECT_FALSE(station.ctx.StoreBusy);
  }
}

}  // namespace
}  // namespace store_test
