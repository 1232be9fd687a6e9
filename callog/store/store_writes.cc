// What every store does first and last: the entry's values encoded, both files open
// and the headers refreshed; then the locked part, the release of the locks, and the
// flush and reopen that make the store durable and visible to the other stations.
#include <utility>

#include "callog/store/call_store.h"
#include "platform/signals.h"

std::optional<StepFailure> CallStore::Prepare(const CallEntry& entry, StoreSteps steps, RecordBuffer& record) {
  constexpr std::string_view kValuesNotPut = " Values Not Put into Buffer!";
  ReopenClosedFiles();
  if (!table_) return StepFailure{kTableNotOpen, kValuesNotPut};
  // A record with values missing is not stored.
  const DbStatus status = codec_.Encode(entry.values, record);
  if (status != kOk) return StepFailure{status, kValuesNotPut};
  if (auto closed = CheckOpen(steps.memo, steps.table)) return closed;
  if (files_.network) return Refresh();
  return std::nullopt;
}

std::optional<StepFailure> CallStore::SecureAndReopen(StoreSteps steps) {
  // A store counts as done only once it is on stable storage.
  DbStatus status = FlushMemoFile(*memo_);
  if (status != kOk) return StepFailure{status, steps.memo};
  status = FlushTable(*table_);
  if (status != kOk) return StepFailure{status, steps.table};
  Reopen();
  return std::nullopt;
}

StoreOutcome CallStore::WriteUnderLocks(StoreSteps steps, bool memo_lock,
                                        const std::function<LockedWrite()>& locked) {
  LockedWrite result;
  bool release_failed = false;
  std::optional<platform::HoldSignals> hold;  // set once the locks are held: a long wait stays killable
  {
    RegionLocks locks(memo_.get(), table_.get(), &patience_);
    DbStatus lock_status = kOk;
    if (files_.network) lock_status = memo_lock ? locks.TakeBoth() : locks.TakeHeader();
    if (lock_status == kOk) {
      hold.emplace();
      result = locked();
    } else {
      result.failure = {lock_status, memo_lock ? steps.memo : steps.table};
    }
    const DbStatus release_status = locks.Release();
    // A failed release of the header lock fails the store; the memo lock's is ignored.
    if (result.failure.status == kOk && !result.refused) result.failure.status = release_status;
    release_failed = locks.ReleaseFailed();
  }
  StoreOutcome outcome;
  if (result.refused) {
    outcome = StoreOutcome::Refused(result.failure);
  } else if (result.failure.status != kOk) {
    outcome = StoreOutcome::Failed(result.failure, std::move(result.written));
  } else if (auto unsecured = SecureAndReopen(steps)) {
    outcome = StoreOutcome::Failed(*unsecured, std::move(result.written));
  } else {
    return StoreOutcome::Stored(result.rec_no);  // reopened: no lock is left with the files
  }
  if (release_failed) DropFiles();
  return outcome;
}
