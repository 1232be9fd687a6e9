// Loading a call and its memo, and the re-read before a rewrite.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace store_test {
namespace {

class LoadCallTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    MakeCallFiles(dir_);
    AddPlainRecords(dir_, 5, {3});
    station_ = std::make_unique<Station>(dir_, GetParam());
    station_->Open();
    station_->ClearScreen();
  }
  TempDir dir_;
  std::unique_ptr<Station> station_;
};

TEST_P(LoadCallTest, ALiveRecordIsReadWithItsCounters) {
  const LoadedCall loaded = station_->store.Load(4);
  EXPECT_TRUE(loaded.Live());
  EXPECT_FALSE(loaded.failure.has_value());
  EXPECT_EQ(loaded.state, 0);
  EXPECT_EQ(loaded.rec_no, 4);
  EXPECT_EQ(loaded.record_count, 5);
  EXPECT_EQ(loaded.values[kCallerField], "CALL 4" + std::string(18, ' '));
  ASSERT_EQ(loaded.bytes.size(), static_cast<size_t>(kCallRecordLength));
  EXPECT_EQ(std::string(loaded.bytes.begin() + 1, loaded.bytes.begin() + 25), "CALL 4" + std::string(18, ' '));
  ExpectNoLocksHeld(dir_, *station_);

  // What find shows of it.
  station_->screen.ShowRecordCounters(loaded.record_count, loaded.rec_no);
  EXPECT_EQ(station_->Text(1, 3, 13), "TotalRec#   5");
  EXPECT_EQ(station_->Text(1, 67, 12), "ReadRec#   4");
  EXPECT_EQ(station_->console.beeps, 0);
}

TEST_P(LoadCallTest, NoCallToLoadGivesNoValuesAndNoCounters) {
  const struct {
    int32_t rec_no;
    int16_t record_state;
    bool read_fails;
  } cases[] = {
      {3, 1, false},  // marked deleted: no message, no counters
      {0, -1, true},  // no such record: the record-read message
      {6, -1, true},  // one beyond the last record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rec_no);
    station_->ClearScreen();
    const LoadedCall loaded = station_->store.Load(c.rec_no);
    EXPECT_EQ(loaded.state, c.record_state);
    EXPECT_FALSE(loaded.read);  // its counters are not shown
    EXPECT_FALSE(loaded.Live());
    EXPECT_EQ(loaded.values, CallRecord{});
    if (c.read_fails) {
      ASSERT_TRUE(loaded.failure.has_value());
      EXPECT_EQ(loaded.failure->status, kRecordOutOfRange);
      EXPECT_TRUE(ShowsBox(*loaded.failure));
      station_->screen.ErrorBox(loaded.failure->status, StepBoxText(*loaded.failure));
      EXPECT_EQ(station_->console.beeps, 1);
      EXPECT_EQ(station_->BoxMessage(), " - Can`t Get the Record!");
      EXPECT_EQ(station_->BoxText(15, 27, 12), " Error #502.");
    } else {
      EXPECT_FALSE(loaded.failure.has_value());
    }
    ExpectNoLocksHeld(dir_, *station_);
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, LoadCallTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Network" : "SingleStation"; });

TEST(LoadCallLockTest, LockFailureStopsWithoutAMessage) {
  TempDir dir;
  MakeCallFiles(dir);
  AddPlainRecords(dir, 5);
  Station station(dir, true);
  station.Open();
  // A lock already held through this handle answers 541.
  ASSERT_EQ(LockTableHeader(*station.store.Table(), kLockTry), kOk);
  const LoadedCall loaded = station.store.Load(4);
  ASSERT_TRUE(loaded.failure.has_value());
  EXPECT_EQ(loaded.failure->status, kLockAlreadyHeld);
  EXPECT_EQ(loaded.failure->step, StoreStep::kLockToRead);
  EXPECT_FALSE(ShowsBox(*loaded.failure));
  EXPECT_FALSE(loaded.read);  // no counters
  EXPECT_EQ(loaded.values, CallRecord{});
  EXPECT_EQ(LockTableHeader(*station.store.Table(), kLockRelease), kOk);
}

TEST(LoadCallCountersTest, RowOneShowsTotalAndReadNumbersAtTheCursorAttribute) {
  const struct {
    int records;
    int32_t rec_no;
    std::string_view total, read;
  } cases[] = {
      {123, 7, "TotalRec# 123", "ReadRec#   7"},
      {10000, 10000, "TotalRec#10000", "ReadRec#10000"},  // a wider number takes more of the border
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    TempDir dir;
    MakeCallFiles(dir);
    AddPlainRecords(dir, c.records);
    Station station(dir);
    station.Open();
    station.ClearScreen();
    station.tk.screen.Window().SetAttr(0x1E);
    station.tk.screen.Cursor().MoveTo(40, 12);
    const LoadedCall loaded = station.store.Load(c.rec_no);
    ASSERT_TRUE(loaded.Live());
    EXPECT_EQ(loaded.record_count, c.records);
    EXPECT_EQ(loaded.rec_no, c.rec_no);
    station.screen.ShowRecordCounters(loaded.record_count, loaded.rec_no);
    // "TotalRec#" from column 3, "ReadRec#" ending at column 78, on the frame line.
    const int read_column = 79 - static_cast<int>(c.read.size());
    EXPECT_EQ(station.Text(1, 1, 2 + c.total.size() + 1), "  " + std::string(c.total) + "\xCD");
    EXPECT_EQ(station.Text(1, read_column - 1, c.read.size() + 2), "\xCD" + std::string(c.read) + " ");
    EXPECT_EQ(station.tk.screen.Memory().At(1, 3).attr, 0x1E);
    EXPECT_EQ(station.tk.screen.Memory().At(1, read_column).attr, 0x1E);
    EXPECT_EQ(station.tk.screen.Cursor().Column(), 40);
    EXPECT_EQ(station.tk.screen.Cursor().Row(), 12);
  }
}

// A table record written straight through the engine with `memo_field` as its MEMOFLD
// (a record of blanks has ten blanks there, as dBase tools write for no memo).
void AddRecordWithMemoField(const TempDir& dir, const std::string& caller, std::string_view memo_field) {
  std::unique_ptr<TableHandle> table;
  ASSERT_EQ(OpenTable(dir.Dbf(), 0, table), kOk);
  RecordBuffer record(table->RecordLength(), ' ');
  char type = 0;
  ASSERT_EQ(PutFieldText(*table, "CALLER", type, record, caller), kOk);
  if (!memo_field.empty()) {
    ASSERT_EQ(PutFieldText(*table, "MEMOFLD", type, record, std::string(memo_field)), kOk);
  }
  ASSERT_EQ(InsertRecord(*table, kAppendAtEnd, record), kOk);
  ASSERT_EQ(CloseTable(table), kOk);
}

class LoadMemoTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    MakeCallFiles(dir_);
    station_ = std::make_unique<Station>(dir_, GetParam());
    station_->Open();
  }
  TempDir dir_;
  std::unique_ptr<Station> station_;
};

// The memo a reference names; a blank one names none; one that is no number is damage,
// and the buffer is left empty rather than holding the memo read before.
TEST_P(LoadMemoTest, ReadsTheMemoTheReferenceNames) {
  ASSERT_EQ(station_->AppendNewCall("SMITH", "Printer jams\r\nafter the first page").kind, StoreOutcome::kStored);
  const struct {
    std::string_view name;
    std::string reference;
    bool fails;
    std::string memo;
  } cases[] = {
      {"block 1", "         1", false, "Printer jams\r\nafter the first page"},
      {"ten blanks", std::string(10, ' '), false, ""},
      {"empty", "", false, ""},
      {"not a number", "abc", true, ""},
      {"digits after blanks and letters", "   12ab   ", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    station_->ClearScreen();
    MemoBuffer memo{};
    PutMemoText(memo, "Another call's memo");
    const std::optional<StepFailure> failure = station_->store.LoadMemo(c.reference, memo);
    EXPECT_EQ(failure.has_value(), c.fails);
    EXPECT_EQ(MemoTextOf(memo), c.memo);
    if (c.memo.empty()) {
      EXPECT_EQ(memo[0], kMemoEnd);
    }
    if (failure) {
      EXPECT_EQ(failure->status, kFieldNotFound);
      station_->screen.ErrorBox(failure->status, StepBoxText(*failure));
      EXPECT_EQ(station_->BoxMessage(), " - Can`t Get the Memo Field! ");
      EXPECT_EQ(station_->console.beeps, 1);
    }
    ExpectNoLocksHeld(dir_, *station_);
  }
}

// Records as other dBase tools leave them: a blank MEMOFLD loads as a call without a
// memo, a damaged one with the memo-read failure; either revision, with a typed memo,
// stores that memo as a memo of its own.
TEST_P(LoadMemoTest, RecordWithoutAMemoNumberGetsAMemoOfItsOwnWhenRevised) {
  ASSERT_EQ(station_->AppendNewCall("FIRST", "First memo").kind, StoreOutcome::kStored);
  const struct {
    std::string_view name;
    std::string memo_field;
    bool load_fails;
  } cases[] = {
      {"blank", std::string(10, ' '), false},
      {"not a number", "abc", true},
  };
  int32_t rec_no = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++rec_no;
    AddRecordWithMemoField(dir_, "CALL " + std::to_string(rec_no), c.memo_field);
    ASSERT_EQ(station_->store.Close(), kOk);  // to see the record outside network mode too
    station_->Open();

    const LoadedCall loaded = station_->store.Load(rec_no);
    ASSERT_TRUE(loaded.Live());
    EXPECT_EQ(loaded.values[kMemoField], c.memo_field + std::string(10 - c.memo_field.size(), ' '));
    CallEntry entry;
    entry.values = loaded.values;
    PutMemoText(entry.memo, "First memo");  // what the buffer held before
    const std::optional<StepFailure> failure = station_->store.LoadMemo(entry.values[kMemoField], entry.memo);
    EXPECT_EQ(failure.has_value(), c.load_fails);
    if (failure) {
      EXPECT_EQ(failure->status, kFieldNotFound);
      EXPECT_EQ(StepBoxText(*failure), " - Can`t Get the Memo Field! ");
    }
    EXPECT_EQ(entry.memo[0], kMemoEnd);  // the empty memo
    ExpectNoLocksHeld(dir_, *station_);

    entry.revision = StoredIdentity{rec_no, loaded.bytes, MemoBlockCount(entry.memo), 0};
    const int32_t next_block = NextBlockOnDisk(dir_);
    const std::string typed = "Typed for " + std::string(c.name);
    const StoreOutcome outcome = station_->Revise(entry, "Revised", typed);
    EXPECT_EQ(outcome.kind, StoreOutcome::kStored);
    EXPECT_EQ(outcome.rec_no, rec_no);
    EXPECT_EQ(station_->console.beeps, 0);
    ExpectNoLocksHeld(dir_, *station_);

    const std::vector<StoredCall> calls = ReadAllCalls(dir_);
    ASSERT_EQ(calls.size(), static_cast<size_t>(rec_no));
    EXPECT_EQ(calls[rec_no - 1].Trimmed(kProblemField), "Revised");
    EXPECT_EQ(calls[rec_no - 1].memo_block, next_block);  // appended
    EXPECT_EQ(calls[rec_no - 1].memo, typed);
    EXPECT_EQ(calls[0].memo, "First memo");

    // And it loads back as a call with that memo.
    const CallEntry again = station_->LoadForRevision(rec_no);
    EXPECT_EQ(MemoTextOf(again.memo), typed);
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, LoadMemoTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Network" : "SingleStation"; });

TEST(LoadMemoLockTest, LockFailureStopsWithoutAMessageAndAnEmptyMemo) {
  TempDir dir;
  MakeCallFiles(dir);
  Station station(dir, true);
  station.Open();
  ASSERT_EQ(station.AppendNewCall("SMITH", "Printer jams").kind, StoreOutcome::kStored);
  MemoBuffer memo{};
  memo.fill('z');
  ASSERT_EQ(LockMemoFile(*station.store.MemoFile(), kLockTry), kOk);
  const std::optional<StepFailure> failure = station.store.LoadMemo("         1", memo);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->status, kLockAlreadyHeld);
  EXPECT_EQ(failure->step, StoreStep::kLockToRead);
  EXPECT_FALSE(ShowsBox(*failure));
  EXPECT_EQ(memo[0], kMemoEnd);  // never what the buffer held before
  EXPECT_EQ(LockMemoFile(*station.store.MemoFile(), kLockRelease), kOk);
}

// Every failure is answered once the store has let go of its locks: while its box is
// shown, another station can take both regions.
TEST(FailureBoxTest, ShownWithNoLockHeld) {
  TempDir dir;
  MakeCallFiles(dir);
  Station station(dir, true);
  station.Open();
  ASSERT_EQ(station.AppendNewCall("SMITH", "Printer jams").kind, StoreOutcome::kStored);
  const struct {
    std::string_view name;
    StepFailure (*fail)(Station&);
    std::string_view text;
  } cases[] = {
      {"Load", [](Station& s) { return *s.store.Load(0).failure; }, " - Can`t Get the Record!"},
      {"LoadMemo",
       [](Station& s) {
         MemoBuffer memo{};
         return *s.store.LoadMemo("none", memo);
       },
       " - Can`t Get the Memo Field! "},
      {"Rewrite, the re-read failing",
       [](Station& s) {
         CallEntry entry = s.LoadForRevision(1);
         entry.revision->rec_no = 0;
         return s.store.Rewrite(entry).failure;
       },
       " - Can`t Re-Get the Record! "},
      {"Rewrite of a record never loaded",
       [](Station& s) {
         CallEntry entry = Station::NewCall("JONES", "memo");
         entry.revision = StoredIdentity{1, {}, 1, 0};
         return s.store.Rewrite(entry).failure;
       },
       " Values Not Saved! Someone Changed Your Record! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    station.ClearScreen();
    const StepFailure failure = c.fail(station);
    EXPECT_EQ(StepBoxText(failure), c.text);
    int pauses = 0;
    station.console.on_pause = [&] {
      ++pauses;
      ExpectNoLocksHeld(dir, station);
    };
    station.screen.ErrorBox(failure.status, StepBoxText(failure));
    station.console.on_pause = nullptr;
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(station.BoxMessage(), c.text);
  }
}

}  // namespace
}  // namespace store_test
