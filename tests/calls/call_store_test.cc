// Appending and re-saving calls: texts, memo placement, the changed-record refusal,
// and what failures of the files leave behind.
#include <gtest/gtest.h>

#include "screen/call_files_screen.h"
#include "store_fixture.h"

namespace store_test {
namespace {

class CallStoreTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    MakeCallFiles(dir_);
    station_ = Open();
  }
  std::unique_ptr<Station> Open() {
    auto opened = std::make_unique<Station>(dir_, GetParam());
    EXPECT_EQ(opened->store.Open(), kOk);
    opened->ClearScreen();
    return opened;
  }
  void Append(const std::string& caller, std::string_view memo) {
    ASSERT_EQ(station_->AppendNewCall(caller, memo).kind, StoreOutcome::kStored);
  }
  // The outcome's box, as the screens show it once the store returned.
  static void Show(Station& shown, const StoreOutcome& outcome) {
    shown.screen.ErrorBox(outcome.failure.status, StepBoxText(outcome.failure));
  }
  TempDir dir_;
  std::unique_ptr<Station> station_;
};

TEST_P(CallStoreTest, AppendOnFortyOneRecordsGivesRecordFortyTwoWithItsMemo) {
  AddPlainRecords(dir_, 41);
  station_ = Open();
  const StoreOutcome outcome = station_->AppendNewCall("SMITH", "Printer jams");
  EXPECT_EQ(outcome.kind, StoreOutcome::kStored);
  EXPECT_EQ(outcome.rec_no, 42);
  EXPECT_FALSE(outcome.written.has_value());
  EXPECT_EQ(station_->console.beeps, 0);
  ExpectNoLocksHeld(dir_, *station_);

  const std::vector<StoredCall> calls = ReadAllCalls(dir_);
  ASSERT_EQ(calls.size(), 42u);
  EXPECT_EQ(calls[41].Trimmed(kCallerField), "SMITH");
  EXPECT_EQ(calls[41].Trimmed(kProblemField), "Problem of SMITH");
  EXPECT_EQ(calls[41].memo_field, "         1");
  EXPECT_EQ(calls[41].memo_block, 1);
  EXPECT_EQ(calls[41].memo, "Printer jams");
  EXPECT_EQ(NextBlockOnDisk(dir_), 2);
}

// A changed memo is appended anew, whether it fits the stored one's blocks or not: the
// stored record keeps naming a whole memo until its rewrite is on the disk. An
// unchanged memo keeps its blocks.
TEST_P(CallStoreTest, RewriteAppendsAChangedMemoAnewAndKeepsAnUnchangedOne) {
  const std::string long_memo(1500, 'g');  // needs three blocks
  const struct {
    std::string_view name;
    std::string first_memo;  // what the record held when loaded
    std::string memo;
    int32_t memo_block;  // where the record's memo lies afterwards
    int32_t next_block;  // on disk afterwards
  } cases[] = {
      {"unchanged", "Printer jams", "Printer jams", 2, 3},
      {"fits", "Printer jams", "Toner replaced", 3, 4},
      {"grew", "Printer jams", long_memo, 3, 6},
      {"shrank from three blocks", long_memo, "Toner replaced", 5, 6},
      {"as long as its three blocks take", long_memo, std::string(1535, 'h'), 5, 9},
      {"one byte more than three blocks take", long_memo, std::string(1536, 'h'), 5, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fresh;
    MakeCallFiles(fresh);
    Station writer(fresh, GetParam());
    writer.Open();
    ASSERT_EQ(writer.AppendNewCall("FIRST", "one").kind, StoreOutcome::kStored);
    ASSERT_EQ(writer.AppendNewCall("SMITH", c.first_memo).kind, StoreOutcome::kStored);
    const int32_t next_block = NextBlockOnDisk(fresh);

    const CallEntry loaded = writer.LoadForRevision(2);
    ASSERT_EQ(MemoTextOf(loaded.memo), c.first_memo);
    const StoreOutcome outcome = writer.Revise(loaded, "Toner", c.memo);
    EXPECT_EQ(outcome.kind, StoreOutcome::kStored);
    EXPECT_EQ(outcome.rec_no, 2);
    EXPECT_EQ(writer.console.beeps, 0);
    ExpectNoLocksHeld(fresh, writer);

    const std::vector<StoredCall> calls = ReadAllCalls(fresh);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].Trimmed(kProblemField), "Toner");
    EXPECT_EQ(calls[1].memo_block, c.memo_block);
    EXPECT_EQ(calls[1].memo, c.memo);
    EXPECT_EQ(calls[0].memo, "one");
    EXPECT_EQ(NextBlockOnDisk(fresh), c.next_block);
    if (c.memo_block >= next_block) {
      // The old memo's block stays behind, unreferenced, for the memo packer.
      std::unique_ptr<MemoHandle> memo;
      ASSERT_EQ(OpenMemoFile(fresh.Dbt(), 0, memo), kOk);
      MemoBuffer old_text{};
      ASSERT_EQ(ReadMemo(*memo, old_text, "         2"), kOk);
      EXPECT_EQ(MemoTextOf(old_text), c.first_memo);
      ASSERT_EQ(CloseMemoFile(memo), kOk);
    }
  }
}

// Another station's change between load and rewrite: the revision is refused and
// nothing is written. A record that can no longer be read fails with the re-read's
// own box (and only that one).
TEST_P(CallStoreTest, ChangedRecordIsRefused) {
  const struct {
    std::string_view name;
    void (*change)(Station& other);
    int32_t rewritten_rec_no;
    StoreOutcome::Kind kind;
    DbStatus shown;
    std::string_view box;
  } cases[] = {
      {"revised by another station",
       [](Station& other) {
         ASSERT_EQ(other.Revise(other.LoadForRevision(1), "Changed elsewhere", "Printer jams").kind,
                   StoreOutcome::kStored);
       },
       1, StoreOutcome::kRefused, kOk, " Values Not Saved! Someone Changed Your Record! "},
      {"deleted by another station",
       [](Station& other) {
         RecordBuffer record;
         int16_t deleted = -1;
         ASSERT_EQ(ReadRecord(*other.store.Table(), 1, record, deleted), kOk);
         record[0] = '*';
         ASSERT_EQ(WriteRecord(*other.store.Table(), 1, record), kOk);
       },
       1, StoreOutcome::kRefused, kOk, " Values Not Saved! Someone Changed Your Record! "},
      {"no longer readable", [](Station&) {}, 2, StoreOutcome::kFailed, kRecordOutOfRange,
       " - Can`t Re-Get the Record! "},
      {"record number 0", [](Station&) {}, 0, StoreOutcome::kFailed, kRecordOutOfRange, " - Can`t Re-Get the Record! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fresh;
    MakeCallFiles(fresh);
    Station reviser(fresh, GetParam());
    reviser.Open();
    ASSERT_EQ(reviser.AppendNewCall("SMITH", "Printer jams").kind, StoreOutcome::kStored);
    CallEntry entry = reviser.LoadForRevision(1);
    Station other(fresh, GetParam());
    other.Open();
    c.change(other);
    const std::vector<StoredCall> before = ReadAllCalls(fresh);
    const auto dbt_size = std::filesystem::file_size(fresh.Dbt());

    reviser.ClearScreen();
    entry.revision->rec_no = c.rewritten_rec_no;
    const StoreOutcome outcome = reviser.Revise(entry, "My revision", "My memo");
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.failure.status, c.shown);
    EXPECT_EQ(StepBoxText(outcome.failure), c.box);
    EXPECT_FALSE(outcome.written.has_value());
    ExpectNoLocksHeld(fresh, reviser);
    Show(reviser, outcome);
    EXPECT_EQ(reviser.console.beeps, 1);
    EXPECT_EQ(reviser.BoxMessage(), c.box);

    const std::vector<StoredCall> after = ReadAllCalls(fresh);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].Trimmed(kProblemField), before[0].Trimmed(kProblemField));
    EXPECT_EQ(after[0].deleted, before[0].deleted);
    EXPECT_EQ(after[0].memo, "Printer jams");
    EXPECT_EQ(std::filesystem::file_size(fresh.Dbt()), dbt_size);
  }
}

// A memo another station revised went to new blocks, so the record names them: the
// revision of the record as it was is refused, and the other station's memo stays.
TEST_P(CallStoreTest, MemoRevisedElsewhereIsDetected) {
  Append("SMITH", "Printer jams");
  const CallEntry mine = station_->LoadForRevision(1);
  auto other = Open();
  ASSERT_EQ(other->Revise(other->LoadForRevision(1), "Problem of SMITH", "Other memo").kind, StoreOutcome::kStored);

  EXPECT_EQ(station_->Revise(mine, "Problem of SMITH", "Mine").kind, StoreOutcome::kRefused);
  EXPECT_EQ(ReadAllCalls(dir_)[0].memo, "Other memo");
}

TEST_P(CallStoreTest, FailedFlushIsAFailedStore) {
  Append("FIRST", "one");
  for (bool rewrite : {false, true}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(rewrite ? "rewrite" : "append") + ", flush " + std::to_string(n));
      station_->ClearScreen();
      CallEntry entry;
      if (rewrite) {
        entry = station_->LoadForRevision(1);
        entry.values[kProblemField] = "revision " + std::to_string(n);
        PutMemoText(entry.memo, "memo of revision " + std::to_string(n));  // both files to flush
      } else {
        entry = Station::NewCall("CALL " + std::to_string(n), "memo");
      }
      int flushes = 0;
      std::string failed_path;
      StoreOutcome outcome;
      {
        FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
          if (op != platform::FileOp::kFlush || ++flushes != n) return 0;
          failed_path = path;
          return kDosAccessDenied;
        });
        outcome = rewrite ? station_->store.Rewrite(entry) : station_->store.Append(entry);
      }
      if (failed_path.empty()) {  // every flush passed: the store succeeded
        EXPECT_EQ(outcome.kind, StoreOutcome::kStored);
        EXPECT_EQ(station_->console.beeps, 0);
        EXPECT_GE(n, 3) << "both files are flushed";
        break;
      }
      EXPECT_EQ(outcome.kind, StoreOutcome::kFailed);
      EXPECT_EQ(outcome.failure.status, kDosAccessDenied);
      const bool memo_file = EndsWith(failed_path, "D3.DBT");
      // The memo is flushed before the record is written, the table after it.
      EXPECT_EQ(outcome.written.has_value(), !memo_file);
      const std::string_view expected =
          rewrite ? (memo_file ? " Values Not Re-Saved to DBT! " : " Values Not Re-Saved to DBF! ")
                  : (memo_file ? " Values Not Appended to DBT! " : " Values Not Appended to DBF! ");
      EXPECT_EQ(StepBoxText(outcome.failure), expected);
      ExpectNoLocksHeld(dir_, *station_);
      Show(*station_, outcome);
      EXPECT_EQ(station_->console.beeps, 1);
      EXPECT_EQ(station_->BoxMessage(), expected);
    }
  }
}

// Whatever write fails during an append, the files hold the calls before it, or those
// and the new call with its own memo: never a record without its memo.
TEST_P(CallStoreTest, FailedWriteLeavesTheOldOrTheNewCalls) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    TempDir fresh;
    MakeCallFiles(fresh);
    bool failed = false;
    {
      Station writer(fresh, GetParam());
      writer.Open();
      for (const char* caller : {"FIRST", "SECOND"}) {
        ASSERT_EQ(writer.AppendNewCall(caller, std::string("memo of ") + caller).kind, StoreOutcome::kStored);
      }
      const CallEntry third = Station::NewCall("THIRD", "memo of THIRD");
      int writes = 0;
      StoreOutcome outcome;
      {
        FaultHook hook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
          if (op != platform::FileOp::kWrite || ++writes != n) return 0;
          failed = true;
          return kShortWrite;
        });
        outcome = writer.store.Append(third);
      }
      EXPECT_EQ(outcome.kind, failed ? StoreOutcome::kFailed : StoreOutcome::kStored);
      ExpectNoLocksHeld(fresh, writer);
      EXPECT_EQ(writer.store.Close(), kOk);
    }
    const std::vector<StoredCall> calls = ReadAllCalls(fresh);
    ASSERT_TRUE(calls.size() == 2 || calls.size() == 3) << calls.size();
    for (const StoredCall& call : calls) EXPECT_EQ(call.memo, "memo of " + call.Trimmed(kCallerField));
    if (!failed) {
      EXPECT_EQ(calls.size(), 3u);
      break;
    }
  }
}

// A reopen that fails leaves the handle none: the store's reopen of a pair a pack put
// in place after the station's last store, which is on disk. While the file still
// cannot be opened, every later operation on it fails with its usual message; once it
// can, the next operation opens it again and works.
TEST_P(CallStoreTest, FailedReopenFailsSafelyUntilTheFileOpensAgain) {
  const struct {
    std::string_view file;
    DbStatus none_status;
  } cases[] = {{"D3.DBT", kMemoNotOpen}, {"D3.DBF", kTableNotOpen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir fresh;
    MakeCallFiles(fresh);
    Station writer(fresh, GetParam());
    writer.Open();
    const StoreOutcome outcome = writer.AppendNewCall("SMITH", "Printer jams");
    EXPECT_EQ(outcome.kind, StoreOutcome::kStored);
    EXPECT_EQ(outcome.rec_no, 1);
    // Copies of both files renamed over them, as a pack elsewhere commits.
    for (const std::string& path : {fresh.Dbf(), fresh.Dbt()}) {
      std::filesystem::copy_file(path, path + ".new");
      std::filesystem::rename(path + ".new", path);
    }
    {
      FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
        return op == platform::FileOp::kOpen && EndsWith(path, c.file) ? kDosTooManyOpenFiles : 0;
      });
      EXPECT_EQ(writer.AppendNewCall("JONES", "Toner").kind, StoreOutcome::kFailed);
    }
    if (c.none_status == kMemoNotOpen) {
      EXPECT_EQ(writer.store.MemoFile(), nullptr);
    } else {
      EXPECT_EQ(writer.store.Table(), nullptr);
    }
    const std::vector<StoredCall> stored = ReadAllCalls(fresh);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].memo, "Printer jams");

    // The failures the screens would show, each as a step and its box.
    struct Step {
      std::string_view name;
      StepFailure (*run)(Station&);
      std::string_view message;
    };
    const std::vector<Step> memo_steps = {
        {"LoadMemo",
         [](Station& s) {
           MemoBuffer memo{};
           return s.store.LoadMemo("         1", memo).value_or(StepFailure{});
         },
         " - Can`t Get the Memo Field! "},
        {"Refresh", [](Station& s) { return s.store.Refresh().value_or(StepFailure{}); },
         " - Can`t Refresh the Database! "},
        {"Append", [](Station& s) { return s.AppendNewCall("JONES", "memo").failure; },
         " Values Not Appended to DBT! "},
        {"Rewrite",
         [](Station& s) {
           const LoadedCall loaded = s.store.Load(1);
           CallEntry entry;
           entry.values = loaded.values;
           entry.revision = StoredIdentity{1, loaded.bytes, 1, 0};
           return s.Revise(entry, "Toner", "memo").failure;
         },
         " Values Not Re-Saved to DBT! "},
    };
    const std::vector<Step> table_steps = {
        {"Load", [](Station& s) { return s.store.Load(1).failure.value_or(StepFailure{}); },
         " - Can`t Get the Record!"},
        {"Append", [](Station& s) { return s.AppendNewCall("JONES", "memo").failure; }, " Values Not Put into Buffer!"},
        {"Rewrite",
         [](Station& s) {
           CallEntry entry = Station::NewCall("SMITH", "memo");
           entry.revision = StoredIdentity{1, RecordBuffer(kCallRecordLength, ' '), 1, 0};
           return s.store.Rewrite(entry).failure;
         },
         " Values Not Put into Buffer!"},
        {"Refresh", [](Station& s) { return s.store.Refresh().value_or(StepFailure{}); },
         " - Can`t Refresh the Database! "},
    };
    {
      FaultHook still_failing([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
        return op == platform::FileOp::kOpen && EndsWith(path, c.file) ? kDosTooManyOpenFiles : 0;
      });
      for (const Step& step : c.none_status == kMemoNotOpen ? memo_steps : table_steps) {
        SCOPED_TRACE(step.name);
        writer.ClearScreen();
        const StepFailure failure = step.run(writer);
        EXPECT_EQ(failure.status, c.none_status);
        EXPECT_EQ(StepBoxText(failure), step.message);
        writer.screen.ErrorBox(failure.status, StepBoxText(failure));
        EXPECT_EQ(writer.console.beeps, 1);
        EXPECT_EQ(writer.BoxMessage(), step.message);
      }
    }
    // The file can be opened again: the station's next store reopens it.
    EXPECT_EQ(writer.AppendNewCall("JONES", "Toner").kind, StoreOutcome::kStored);
    EXPECT_NE(writer.store.MemoFile(), nullptr);
    EXPECT_NE(writer.store.Table(), nullptr);
    writer.ClearScreen();
    EXPECT_EQ(CloseCallFilesShown(writer.store, writer.screen), kOk);  // closes what is still open
    EXPECT_EQ(writer.console.beeps, 0);
    EXPECT_EQ(ReadAllCalls(fresh).size(), 2u);
  }
}

// Marking a call deleted rewrites its record: a deletion that fails says so as a
// rewrite does, at the step it failed; before the byte is written the call stays.
TEST_P(CallStoreTest, FailedDeletionShowsTheRewritesBoxAndKeepsTheCall) {
  Append("SMITH", "Printer jams");
  const struct {
    std::string_view name;
    platform::FileOp op;  // failed on D3.DBF; kOpen for none: another station changes the record
    StoreOutcome::Kind kind;
    std::string_view box;
    bool deleted;  // the byte was written before the failure
  } cases[] = {
      {"the record's re-read fails", platform::FileOp::kRead, StoreOutcome::kFailed, " - Can`t Re-Get the Record! ",
       false},
      {"the deletion byte's write fails", platform::FileOp::kWrite, StoreOutcome::kFailed,
       " Values Not Re-Saved to DBF! ", false},
      {"another station changed the record", platform::FileOp::kOpen, StoreOutcome::kRefused,
       " Values Not Saved! Someone Changed Your Record! ", false},
      {"the table's flush fails", platform::FileOp::kFlush, StoreOutcome::kFailed, " Values Not Re-Saved to DBF! ",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedCall shown = station_->store.Load(1);
    ASSERT_TRUE(shown.Live());
    RecordBuffer seen = shown.bytes;
    if (c.op == platform::FileOp::kOpen) seen[1] = seen[1] == 'X' ? 'Y' : 'X';  // not what the file holds
    const std::vector<StoredCall> before = ReadAllCalls(dir_);
    station_->ClearScreen();
    int faults = 0;
    StoreOutcome outcome;
    {
      FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
        if (c.op == platform::FileOp::kOpen || op != c.op || !EndsWith(path, "D3.DBF")) return 0;
        ++faults;
        return kDosAccessDenied;
      });
      outcome = station_->store.Delete(1, seen);
    }
    if (c.op != platform::FileOp::kOpen) {
      ASSERT_GE(faults, 1) << "the fault was never met";
      EXPECT_EQ(outcome.failure.status, kDosAccessDenied);
    }
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(StepBoxText(outcome.failure), c.box);
    ExpectNoLocksHeld(dir_, *station_);
    ShowStepFailure(station_->screen, outcome.failure);
    EXPECT_EQ(station_->console.beeps, 1);
    EXPECT_EQ(station_->BoxMessage(), c.box);
    const std::vector<StoredCall> after = ReadAllCalls(dir_);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].deleted, c.deleted);
    EXPECT_EQ(after[0].values, before[0].values);
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, CallStoreTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Network" : "SingleStation"; });

// A store in network mode refreshes the headers first; when that fails the store does
// not run, and counts as failed.
TEST(NetworkStoreTest, RefreshFailureStopsTheStore) {
  TempDir dir;
  MakeCallFiles(dir);
  Station station(dir, true);
  station.Open();
  ASSERT_EQ(station.AppendNewCall("SMITH", "Printer jams").kind, StoreOutcome::kStored);
  const CallEntry revision = station.LoadForRevision(1);
  for (bool rewrite : {false, true}) {
    SCOPED_TRACE(rewrite ? "rewrite" : "append");
    station.ClearScreen();
    // Holding the table-header lock already, the refresh's own LockWait answers 541.
    ASSERT_EQ(LockTableHeader(*station.store.Table(), kLockTry), kOk);
    const StoreOutcome outcome =
        rewrite ? station.Revise(revision, "Toner", "Toner") : station.AppendNewCall("JONES", "Toner");
    EXPECT_EQ(outcome.kind, StoreOutcome::kFailed);
    EXPECT_EQ(outcome.failure.status, kLockAlreadyHeld);
    EXPECT_EQ(StepBoxText(outcome.failure), " - Can`t Refresh the Database! ");
    EXPECT_FALSE(outcome.written.has_value());
    EXPECT_EQ(station.store.MemoFile()->lock_state, 0);  // the memo lock it took is released
    EXPECT_EQ(NextBlockOnDisk(dir), 2);
    ASSERT_EQ(LockTableHeader(*station.store.Table(), kLockRelease), kOk);
    ExpectNoLocksHeld(dir, station);
    station.screen.ErrorBox(outcome.failure.status, StepBoxText(outcome.failure));
    EXPECT_EQ(station.console.beeps, 1);
    EXPECT_EQ(station.BoxMessage(), " - Can`t Refresh the Database! ");
  }
  const std::vector<StoredCall> calls = ReadAllCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "SMITH");
  EXPECT_EQ(calls[0].Trimmed(kProblemField), "Problem of SMITH");
}

}  // namespace
}  // namespace store_test
