// Appending and re-saving calls: texts, memo placement, the changed-record refusal,
// and what failures of the files leave behind.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace store_test {
namespace {

// The parameter is handed to each Station as its network mode, so every TEST_P below runs once for
// a single station and once for a network. What they expect has to hold in both modes.
class CallStoreTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    MakeCallFiles(dir);
    station = Open();
  }
  // Each call gives a further station on the same files, owned by the caller, so a test can have
  // two open at once. The check is an EXPECT because an ASSERT returns without a value and cannot
  // stand in a function that returns one.
  std::unique_ptr<Station> Open() {
    auto opened = std::make_unique<Station>(dir, GetParam());
    EXPECT_TRUE(opened->store.OpenCallFiles());
    opened->ClearScreen();
    return opened;
  }
  // A failed ASSERT leaves only this helper, and the calling test runs on.
  void Append(const std::string& caller, std::string_view memo) {
    station->AppendNewCall(caller, memo);
    ASSERT_FALSE(station->store.StoreFailed);
  }
  // Members are destroyed in reverse order, so the station, which has files open in the directory,
  // goes before the directory does.
  TempDir dir;
  std::unique_ptr<Station> station;
};

TEST_P(CallStoreTest, AppendOnFortyOneRecordsGivesRecordFortyTwoWithItsMemo) {
  AddPlainRecords(dir, 41);
  // The 41 records were added without the open station knowing, so a new one is opened to read the
  // files afresh. The old one is destroyed only after Open has returned, so both are open for a
  // moment.
  station = Open();
  station->AppendNewCall("SMITH", "Printer jams");
  EXPECT_FALSE(station->store.StoreFailed);
  EXPECT_EQ(LastDbStatus, kOk);
  EXPECT_EQ(station->console.beeps, 0);
  EXPECT_EQ(station->ctx.CurrentRecNo, 42);
  // The memo field is the block number as text, right-aligned in ten characters. The 41 plain
  // records took no block, so this first memo gets block 1 and the next free one is 2.
  EXPECT_EQ(station->store.FormRecord[kMemoField], "         1");
  EXPECT_EQ(station->store.StoreRecord[kMemoField], "         1");
  EXPECT_FALSE(station->ctx.StoreBusy);
  ExpectNoLocksHeld(dir, *station);

  const std::vector<StoredCall> calls = ReadAllCalls(dir);
  ASSERT_EQ(calls.size(), 42u);
  EXPECT_EQ(calls[41].caller, "SMITH");
  EXPECT_EQ(calls[41].problem, "Problem of SMITH");
  EXPECT_EQ(calls[41].memo_block, 1);
  EXPECT_EQ(calls[41].memo, "Printer jams");
  EXPECT_EQ(NextBlockOnDisk(dir), 2);
}

TEST_P(CallStoreTest, ResaveRewritesTheMemoInPlaceOrAppendsAGrownOne) {
  const std::string long_memo(1500, 'g');  // needs three blocks
  // The first two calls take blocks 1 and 2. A memo that fits goes back into block 2 and the next
  // free block stays 3; the grown one starts at block 3, fills three and leaves 6 as the next.
  const struct {
    std::string_view name;
    // The caller says whether the memo grew, and the store takes its way from that: false rewrites
    // the memo's own blocks, true appends at the end and changes the block number in the record.
    bool memo_grew;
    std::string memo;
    int32_t memo_block;   // where the record's memo lies afterwards
    int32_t next_block;   // on disk afterwards
  } cases[] = {
      {"fits", false, "Toner replaced", 2, 3},
      {"grew", true, long_memo, 3, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fresh;
    MakeCallFiles(fresh);
    Station writer(fresh, GetParam());
    ASSERT_TRUE(writer.store.OpenCallFiles());
    writer.AppendNewCall("FIRST", "one");
    writer.AppendNewCall("SMITH", "Printer jams");
    ASSERT_EQ(NextBlockOnDisk(fresh), 3);

    writer.LoadForRevision(2);
    ASSERT_EQ(MemoTextOf(writer.ctx.MemoText), "Printer jams");
    writer.Revise("Toner", c.memo, c.memo_grew);
    EXPECT_FALSE(writer.store.StoreFailed);
    EXPECT_EQ(writer.console.beeps, 0);
    EXPECT_EQ(writer.ctx.CurrentRecNo, 2);
    ExpectNoLocksHeld(fresh, writer);

    const std::vector<StoredCall> calls = ReadAllCalls(fresh);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].problem, "Toner");
    EXPECT_EQ(calls[1].memo_block, c.memo_block);
    EXPECT_EQ(calls[1].memo, c.memo);
    EXPECT_EQ(calls[0].memo, "one");
    EXPECT_EQ(NextBlockOnDisk(fresh), c.next_block);
    if (c.memo_grew) {
      // The old memo's block stays behind, unreferenced, for the memo packer.
      std::unique_ptr<MemoHandle> memo;
      ASSERT_EQ(OpenMemoFile(fresh.Dbt(), 0, memo), kOk);
      MemoBuffer old_text{};
      ASSERT_EQ(ReadMemo(*memo, old_text, "         2"), kOk);
      EXPECT_EQ(MemoTextOf(old_text), "Printer jams");
      ASSERT_EQ(CloseMemoFile(memo), kOk);
    }
  }
}

// Another station's change between load and re-save: the revision is refused and
// nothing is written.
TEST_P(CallStoreTest, ChangedRecordIsRefused) {
  // Each case changes the file through a second station, or leaves it alone, and names the record
  // to re-save, the status that must remain and the number of boxes. A record that was read but
  // differs leaves kOk: the refusal is no failure of the files.
  const struct {
    std::string_view name;
    void (*change)(Station& other);
    int32_t resaved_rec_no;
    DbStatus shown;
    int boxes;
  } cases[] = {
      {"revised by another station",
       [](Station& other) {
         other.LoadForRevision(1);
         other.Revise("Changed elsewhere", "Printer jams", false);
       },
       1, kOk, 1},
      {"deleted by another station",
       [](Station& other) {
         RecordBuffer record;
         int16_t deleted = -1;
         ASSERT_EQ(ReadRecord(*other.store.CallTable, 1, record, deleted), kOk);
         // The first byte of a dBASE record is its deletion mark, and '*' means deleted. The
         // record is written directly and no text in it changes, so this one byte has to be enough
         // for the refusal.
         record[0] = '*';
         ASSERT_EQ(WriteRecord(*other.store.CallTable, 1, record), kOk);
       },
       1, kOk, 1},
      // The re-read itself fails: its own box, then the refusal.
      {"no longer readable", [](Station&) {}, 2, kRecordOutOfRange, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fresh;
    MakeCallFiles(fresh);
    Station reviser(fresh, GetParam());
    ASSERT_TRUE(reviser.store.OpenCallFiles());
    reviser.AppendNewCall("SMITH", "Printer jams");
    reviser.LoadForRevision(1);
    Station other(fresh, GetParam());
    ASSERT_TRUE(other.store.OpenCallFiles());
    c.change(other);
    // Read after the other station's change and before the revision, so the comparison below shows
    // that the refused store wrote nothing and that the other change still stands.
    const std::vector<StoredCall> before = ReadAllCalls(fresh);
    const auto dbt_size = std::filesystem::file_size(fresh.Dbt());

    reviser.ClearScreen();
    // The file holds one record, so in the last case record 2 cannot be read again, and that
    // counts as a change too.
    reviser.ctx.CurrentRecNo = c.resaved_rec_no;
    reviser.Revise("My revision", "My memo", false);
    EXPECT_TRUE(reviser.store.StoreFailed);
    EXPECT_FALSE(reviser.store.RecordUnchanged);
    EXPECT_EQ(reviser.console.beeps, c.boxes);
    // Where there are two boxes, this reads the later one.
    EXPECT_EQ(reviser.BoxMessage(), " Values Not Saved! Someone Changed Your Record! ");
    EXPECT_EQ(LastDbStatus, c.shown);
    EXPECT_FALSE(reviser.ctx.StoreBusy);
    ExpectNoLocksHeld(fresh, reviser);

    const std::vector<StoredCall> after = ReadAllCalls(fresh);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].problem, before[0].problem);
    EXPECT_EQ(after[0].deleted, before[0].deleted);
    EXPECT_EQ(after[0].memo, "Printer jams");
    EXPECT_EQ(std::filesystem::file_size(fresh.Dbt()), dbt_size);
  }
}

TEST_P(CallStoreTest, ReReadFailureShowsItsOwnMessage) {
  Append("SMITH", "Printer jams");
  // Records count from 1, so 0 is out of range and the re-read fails without any fault in the
  // files.
  station->ctx.CurrentRecNo = 0;
  station->store.RegetCall();
  EXPECT_FALSE(station->store.RecordUnchanged);
  EXPECT_EQ(station->BoxMessage(), " - Can`t Re-Get the Record! ");
  EXPECT_EQ(LastDbStatus, kRecordOutOfRange);
}

// A memo rewritten in place leaves all 445 record bytes as they were: not detected.
TEST_P(CallStoreTest, MemoRewrittenInPlaceElsewhereIsNotDetected) {
  Append("SMITH", "Printer jams");
  station->LoadForRevision(1);
  auto other = Open();
  other->LoadForRevision(1);
  other->Revise("Problem of SMITH", "Other memo", false);
  ASSERT_FALSE(other->store.StoreFailed);

  station->Revise("Problem of SMITH", "Mine", false);
  EXPECT_FALSE(station->store.StoreFailed);
  // The later store wins: both stations wrote to the same block, and the other station's memo is
  // gone without a message.
  EXPECT_EQ(ReadAllCalls(dir)[0].memo, "Mine");
}

TEST_P(CallStoreTest, FailedFlushIsAFailedStore) {
  Append("FIRST", "one");
  for (bool resave : {false, true}) {
    // Round n lets n - 1 flushes pass and fails the next, so each flush of the store fails once in
    // turn. The loop ends in the first round that has no nth flush; reaching it at 3 or later
    // means at least two flushes were made.
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(resave ? "resave" : "append") + ", flush " + std::to_string(n));
      station->ClearScreen();
      if (resave) {
        // The call is loaded anew each round, because the failed round before may already have
        // changed the record on disk and the store would then refuse the revision as changed
        // elsewhere.
        station->LoadForRevision(1);
        station->store.FormRecord[kProblemField] = "revision " + std::to_string(n);
        station->store.StoreRecord = station->store.FormRecord;
        station->store.MemoGrew = false;
        station->store.PutCallValues();
      } else {
        station->PrepareCall("CALL " + std::to_string(n), "memo");
      }
      int flushes = 0;
      std::string failed_path;
      {
        // The hook sees every file operation, and 0 lets one through. It stands in a block of its
        // own so that it covers just the store under test, not the preparation or the checks.
        FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
          // The order of the two tests matters: the count goes up only for flushes, since the
          // right side is not evaluated for other operations.
          if (op != platform::FileOp::kFlush || ++flushes != n) return 0;
          failed_path = path;
          return kDosAccessDenied;
        });
        if (resave) station->store.ResaveCall();
        else station->store.AppendCall();
      }
      if (failed_path.empty()) {  // every flush passed: the store succeeded
        EXPECT_FALSE(station->store.StoreFailed);
        EXPECT_EQ(station->console.beeps, 0);
        EXPECT_GE(n, 3) << "both files are flushed";
        break;
      }
      EXPECT_TRUE(station->store.StoreFailed);
      EXPECT_EQ(station->console.beeps, 1);
      EXPECT_EQ(LastDbStatus, kDosAccessDenied);
      // The file whose flush failed decides the words of the box, so the expected text follows the
      // path the hook caught and does not assume which file is flushed first.
      const bool memo_file = EndsWith(failed_path, "D3.DBT");
      const std::string_view expected =
          resave ? (memo_file ? " Values Not Re-Saved to DBT! " : " Values Not Re-Saved to DBF! ")
                 : (memo_file ? " Values Not Appended to DBT! " : " Values Not Appended to DBF! ");
      EXPECT_EQ(station->BoxMessage(), expected);
      ExpectNoLocksHeld(dir, *station);
    }
  }
}

// Whatever write fails during an append, the files hold the calls before it, or those
// and the new call with its own memo: never a record without its memo.
TEST_P(CallStoreTest, FailedWriteLeavesTheOldOrTheNewCalls) {
  // As with the flushes, round n fails the nth write, until a round has no such write and the
  // append goes through. Each round starts with new files, so nothing half-written is carried
  // over.
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    TempDir fresh;
    MakeCallFiles(fresh);
    bool failed = false;
    {
      Station writer(fresh, GetParam());
      ASSERT_TRUE(writer.store.OpenCallFiles());
      for (const char* caller : {"FIRST", "SECOND"}) {
        writer.AppendNewCall(caller, std::string("memo of ") + caller);
      }
      writer.PrepareCall("THIRD", "memo of THIRD");
      // Counting starts after FIRST and SECOND are stored, so the failure can only hit the append
      // of THIRD.
      int writes = 0;
      {
        FaultHook hook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
          if (op != platform::FileOp::kWrite || ++writes != n) return 0;
          failed = true;
          return kShortWrite;
        });
        writer.store.AppendCall();
      }
      EXPECT_EQ(writer.store.StoreFailed, failed);
      ExpectNoLocksHeld(fresh, writer);
      writer.store.CloseCallFiles();
    }
    const std::vector<StoredCall> calls = ReadAllCalls(fresh);
    // Three calls are allowed even after a failed store, provided the third has its own memo; a
    // record pointing to any other text fails the check below.
    ASSERT_TRUE(calls.size() == 2 || calls.size() == 3) << calls.size();
    for (const StoredCall& call : calls) EXPECT_EQ(call.memo, "memo of " + call.caller);
    if (!failed) {
      EXPECT_EQ(calls.size(), 3u);
      break;
    }
  }
}

// A reopen that fails after a store leaves the handle none; the store itself is on
// disk, and every later operation on that file fails with its usual message.
TEST_P(CallStoreTest, FailedReopenLeavesAHandleThatFailsSafely) {
  const struct {
    std::string_view file;
    // The status an operation gives when the handle is none: one value for the memo file, another
    // for the table.
    DbStatus none_status;
  } cases[] = {{"D3.DBT", kMemoNotOpen}, {"D3.DBF", kTableNotOpen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir fresh;
    MakeCallFiles(fresh);
    Station writer(fresh, GetParam());
    ASSERT_TRUE(writer.store.OpenCallFiles());
    writer.PrepareCall("SMITH", "Printer jams");
    {
      // Only the reopen after the store: the flushes come just before it.
      bool flushed = false;
      FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
        if (op == platform::FileOp::kFlush) flushed = true;
        // The conditional binds weaker than the ands, so all three conditions must hold for the
        // error. Opens before the first flush and opens of the other file pass.
        return flushed && op == platform::FileOp::kOpen && EndsWith(path, c.file) ? kDosTooManyOpenFiles : 0;
      });
      writer.store.AppendCall();
    }
    // The call is stored although LastDbStatus holds an error. Whether a store worked is told by
    // StoreFailed, not by the last status.
    EXPECT_FALSE(writer.store.StoreFailed);
    EXPECT_EQ(writer.console.beeps, 0);  // not shown
    EXPECT_EQ(LastDbStatus, kDosTooManyOpenFiles);
    EXPECT_EQ(writer.ctx.CurrentRecNo, 1);
    ASSERT_EQ(ReadAllCalls(fresh).size(), 1u);

    struct Step {
      std::string_view name;
      void (*run)(Station&);
      std::string_view message;
    };
    // These steps need the memo file. The table is still open here, so steps that touch only the
    // table would succeed and are left to the other list.
    const std::vector<Step> memo_steps = {
        {"LoadMemo", [](Station& s) { s.store.LoadMemo(); }, " - Can`t Get the Memo Field! "},
        {"RefreshTable", [](Station& s) { s.store.RefreshTable(); }, " - Can`t Refresh the Database! "},
        {"AppendCall",
         [](Station& s) {
           s.AppendNewCall("JONES", "memo");
         },
         " Values Not Appended to DBT! "},
        {"ResaveCall",
         [](Station& s) {
           // This part succeeds, as the table is open, so the single beep expected below belongs
           // to ResaveCall.
           s.store.PutCallValues();
           s.store.ResaveCall();
         },
         " Values Not Re-Saved to DBT! "},
    };
    const std::vector<Step> table_steps = {
        {"LoadCall", [](Station& s) { s.store.LoadCall(); }, " - Can`t Get the Record!"},
        {"PutCallValues", [](Station& s) { s.store.PutCallValues(); }, " Values Not Put into Buffer!"},
        {"GetCallValues", [](Station& s) { s.store.GetCallValues(); }, " Values Not Got from Buffer!"},
        {"RegetCall", [](Station& s) { s.store.RegetCall(); }, " - Can`t Re-Get the Record! "},
        {"RefreshTable", [](Station& s) { s.store.RefreshTable(); }, " - Can`t Refresh the Database! "},
    };
    for (const Step& step : c.none_status == kMemoNotOpen ? memo_steps : table_steps) {
      SCOPED_TRACE(step.name);
      writer.ClearScreen();
      step.run(writer);
      EXPECT_EQ(writer.console.beeps, 1);
      EXPECT_EQ(writer.BoxMessage(), step.message);
      EXPECT_EQ(LastDbStatus, c.none_status);
      EXPECT_FALSE(writer.ctx.StoreBusy);
    }
    writer.ClearScreen();
    writer.store.CloseCallFiles();  // closes what is still open
    EXPECT_EQ(writer.console.beeps, 0);
  }
}

// Bool gives false and then true, and the names printed for the two runs come from that value.
INSTANTIATE_TEST_SUITE_P(BothModes, CallStoreTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Network" : "SingleStation"; });

// A store in network mode refreshes the headers first; when that fails the store does
// not run, and counts as failed.
TEST(NetworkStoreTest, RefreshFailureStopsTheStore) {
  TempDir dir;
  MakeCallFiles(dir);
  Station station(dir, true);
  ASSERT_TRUE(station.store.OpenCallFiles());
  station.AppendNewCall("SMITH", "Printer jams");
  station.LoadForRevision(1);
  for (bool resave : {false, true}) {
    SCOPED_TRACE(resave ? "resave" : "append");
    station.ClearScreen();
    // Holding the table-header lock already, the refresh's own LockWait answers 541.
    ASSERT_EQ(LockTableHeader(*station.store.CallTable, LockTry), kOk);
    // In the resave round this replaces the values loaded for record 1, so a store that ran in
    // spite of the failed refresh would put JONES in the place of SMITH.
    station.PrepareCall("JONES", "Toner");
    if (resave) station.store.ResaveCall();
    else station.store.AppendCall();
    EXPECT_TRUE(station.store.StoreFailed);
    EXPECT_EQ(station.console.beeps, 1);
    EXPECT_EQ(station.BoxMessage(), " - Can`t Refresh the Database! ");
    EXPECT_EQ(LastDbStatus, kLockAlreadyHeld);
    EXPECT_EQ(station.store.CallMemoFile->LockState, 0);  // the memo lock it took is released
    // SMITH's memo took block 1, so a next block of 2 means that the stopped store used none.
    EXPECT_EQ(NextBlockOnDisk(dir), 2);
    // The test gives back its own lock before the check that no locks are held, and so that the
    // second round can take it again.
    ASSERT_EQ(LockTableHeader(*station.store.CallTable, LockRelease), kOk);
    ExpectNoLocksHeld(dir, station);
  }
  EXPECT_EQ(ReadAllCalls(dir)[0].caller, "SMITH");
}

}  // namespace
}  // namespace store_test
