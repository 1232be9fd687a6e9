// Every file step of a store failed in turn: the store answers the failure, holds no
// lock afterwards, and storing the entry again as record entry does gives the call
// once, with its memo.
#include <gtest/gtest.h>

#include <tuple>

#include "store_fixture.h"

namespace store_test {
namespace {

enum class StoreKind { kAppend, kRewriteInPlace, kRewriteGrown };

std::string_view KindName(StoreKind kind) {
  switch (kind) {
    case StoreKind::kAppend: return "Append";
    case StoreKind::kRewriteInPlace: return "RewriteInPlace";
    case StoreKind::kRewriteGrown: return "RewriteGrown";
  }
  return "";
}

std::string_view OpName(platform::FileOp op) {
  using platform::FileOp;
  switch (op) {
    case FileOp::kOpen: return "open";
    case FileOp::kCreate: return "create";
    case FileOp::kClose: return "close";
    case FileOp::kSeek: return "seek";
    case FileOp::kRead: return "read";
    case FileOp::kWrite: return "write";
    case FileOp::kTruncate: return "truncate";
    case FileOp::kFlush: return "flush";
    case FileOp::kRename: return "rename";
    case FileOp::kDelete: return "delete";
    case FileOp::kLock: return "lock";
    case FileOp::kUnlock: return "unlock";
    case FileOp::kStat: return "stat";
    case FileOp::kChmod: return "chmod";
    case FileOp::kChown: return "chown";
  }
  return "?";
}

// What a failed step answers: a short read or write, else "access denied".
platform::IoStatus FaultFor(platform::FileOp op) {
  if (op == platform::FileOp::kRead) return kShortRead;
  if (op == platform::FileOp::kWrite) return kShortWrite;
  return kDosAccessDenied;
}

struct FileStep {
  platform::FileOp op;
  std::string file;  // D3.DBF or D3.DBT
  bool operator==(const FileStep&) const = default;
};

std::string Describe(const FileStep& step) { return std::string(OpName(step.op)) + " " + step.file; }

const std::string kMemo = "Printer jams\r\nafter the first page";
const std::string kFirstMemo = "First memo";

class StoreFaultTest : public ::testing::TestWithParam<std::tuple<StoreKind, bool>> {
 protected:
  StoreKind Kind() const { return std::get<0>(GetParam()); }
  bool Network() const { return std::get<1>(GetParam()); }
  bool Rewriting() const { return Kind() != StoreKind::kAppend; }

  // Fresh files holding one call, a station on them, and the entry to store: a new
  // call, or a revision of the stored one with a memo that fits its block or not.
  void Begin() {
    dir_ = std::make_unique<TempDir>();
    MakeCallFiles(*dir_);
    station_ = std::make_unique<Station>(*dir_, Network());
    station_->Open();
    ASSERT_EQ(station_->AppendNewCall("FIRST", kFirstMemo).kind, StoreOutcome::kStored);
    station_->ClearScreen();
    if (Rewriting()) {
      entry_ = station_->LoadForRevision(1);
      entry_.values[kProblemField] = "Revised";
      memo_text_ = Kind() == StoreKind::kRewriteGrown ? std::string(1500, 'g') : "Toner replaced";
    } else {
      entry_ = Station::NewCall("SMITH", "");
      memo_text_ = kMemo;
    }
    PutMemoText(entry_.memo, memo_text_);
  }
  StoreOutcome Store(const CallEntry& stored) {
    return stored.revision ? station_->store.Rewrite(stored) : station_->store.Append(stored);
  }
  // The one store, with every file step it takes noted and the `fail_at`-th (from 1)
  // failed; 0 fails none.
  StoreOutcome StoreNoting(int fail_at, std::vector<FileStep>& steps) {
    FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
      steps.push_back({op, EndsWith(path, "D3.DBT") ? "D3.DBT" : EndsWith(path, "D3.DBF") ? "D3.DBF" : path});
      return static_cast<int>(steps.size()) == fail_at ? FaultFor(op) : platform::IoStatus(0);
    });
    return Store(entry_);
  }
  // The entry stored again as record entry stores a parked one: a failure after the
  // record was written makes it a revision of the written record.
  CallEntry EntryToStoreAgain(const StoreOutcome& outcome) const {
    CallEntry again = entry_;
    if (outcome.written) {
      again.revision = StoredIdentity{outcome.written->rec_no, outcome.written->bytes, MemoBlockCount(again.memo), 0};
      again.values[kMemoField] = outcome.written->memo_reference;
    }
    return again;
  }
  // The call is in the table once, with its values and its memo; the other call is
  // untouched.
  void ExpectTheCallOnce() {
    const std::vector<StoredCall> calls = ReadAllCalls(*dir_);
    ASSERT_EQ(calls.size(), Rewriting() ? 1u : 2u);
    const StoredCall& call = calls.back();
    EXPECT_FALSE(call.deleted);
    EXPECT_EQ(call.Trimmed(kCallerField), Rewriting() ? "FIRST" : "SMITH");
    EXPECT_EQ(call.Trimmed(kProblemField), Rewriting() ? "Revised" : "Problem of SMITH");
    EXPECT_EQ(call.memo, memo_text_);
    if (!Rewriting()) {
      EXPECT_EQ(calls[0].Trimmed(kCallerField), "FIRST");
      EXPECT_EQ(calls[0].memo, kFirstMemo);
    }
  }

  // Fails each of the store's steps that `selected` picks, one per store; `some` says
  // whether the store takes any.
  void FailEachStep(bool (*selected)(const FileStep&), bool some = true) {
    std::vector<FileStep> steps;
    Begin();
    ASSERT_EQ(StoreNoting(0, steps).kind, StoreOutcome::kStored);
    ExpectTheCallOnce();
    ASSERT_FALSE(steps.empty());
    // The steps after the last flush let go of the locks: the store is done by then, and
    // their failure is no failure of the store.
    size_t last_flush = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].op == platform::FileOp::kFlush) last_flush = i + 1;
    }
    ASSERT_GT(last_flush, 0u) << "a store is flushed";

    int failed_steps = 0;
    for (int n = 1; n <= static_cast<int>(steps.size()); ++n) {
      const FileStep& failing = steps[n - 1];
      if (!selected(failing)) continue;
      ++failed_steps;
      SCOPED_TRACE("step " + std::to_string(n) + " of " + std::to_string(steps.size()) + ": " + Describe(failing));
      Begin();
      std::vector<FileStep> taken;
      const StoreOutcome outcome = StoreNoting(n, taken);
      ASSERT_GE(taken.size(), static_cast<size_t>(n));
      ASSERT_EQ(taken[n - 1], failing) << "the store takes the same steps each time";

      // Nor is a failure to let go of the memo-file lock: the memo file is closed and
      // reopened right after, which lets go of it.
      const bool after_the_store =
          static_cast<size_t>(n) > last_flush || (failing.op == platform::FileOp::kUnlock && failing.file == "D3.DBT");
      if (after_the_store) {
        EXPECT_EQ(outcome.kind, StoreOutcome::kStored);
        ExpectNoLocksHeld(*dir_, *station_);
        ExpectTheCallOnce();
        continue;
      }
      EXPECT_EQ(outcome.kind, StoreOutcome::kFailed);
      EXPECT_NE(outcome.failure.status, kOk);
      EXPECT_TRUE(ShowsBox(outcome.failure));
      // A step of this kind of store (or the refresh before it); a record already on
      // file is never told as a memo-file failure.
      const StoreStep memo_step = Rewriting() ? StoreStep::kRewriteMemo : StoreStep::kAppendMemo;
      const StoreStep record_step = Rewriting() ? StoreStep::kRewriteRecord : StoreStep::kAppendRecord;
      const StoreStep step = outcome.failure.step;
      EXPECT_TRUE(step == memo_step || step == record_step || step == StoreStep::kRefresh ||
                  (Rewriting() && step == StoreStep::kReReadRecord))
          << "step " << static_cast<int>(step);
      ExpectNoLocksHeld(*dir_, *station_);
      if (outcome.written) {
        EXPECT_EQ(outcome.written->rec_no, Rewriting() ? 1 : 2);
        EXPECT_EQ(step, record_step);
      }

      const StoreOutcome again = Store(EntryToStoreAgain(outcome));
      EXPECT_EQ(again.kind, StoreOutcome::kStored)
          << "storing again: status " << again.failure.status << ", \"" << StepBoxText(again.failure) << "\"";
      EXPECT_EQ(again.rec_no, Rewriting() ? 1 : 2);
      ExpectNoLocksHeld(*dir_, *station_);
      ExpectTheCallOnce();
    }
    EXPECT_EQ(failed_steps > 0, some) << failed_steps << " steps";
  }

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<Station> station_;
  CallEntry entry_;
  std::string memo_text_;
};

bool IsLockStep(const FileStep& step) {
  return step.op == platform::FileOp::kLock || step.op == platform::FileOp::kUnlock;
}

TEST_P(StoreFaultTest, EachFailedFileStepFailsTheStoreAndStoringAgainStoresItOnce) {
  FailEachStep([](const FileStep& step) { return !IsLockStep(step); });
}

// The region locks: taking one or letting go of one fails. A single station's store
// takes none.
TEST_P(StoreFaultTest, EachFailedLockStepFailsTheStoreAndLeavesNoLockHeld) { FailEachStep(IsLockStep, Network()); }

INSTANTIATE_TEST_SUITE_P(Stores, StoreFaultTest,
                         ::testing::Combine(::testing::Values(StoreKind::kAppend, StoreKind::kRewriteInPlace,
                                                              StoreKind::kRewriteGrown),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(KindName(std::get<0>(info.param))) +
                                  (std::get<1>(info.param) ? "Network" : "SingleStation");
                         });

}  // namespace
}  // namespace store_test
