// What every store does first and last: the entry's values encoded, both files open
// and the headers refreshed; then the locked part and the flush that makes the store
// durable, the release of the locks, and the reopen that shows it to the other stations.
#include <span>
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

// The text and block 0 are flushed before the record is written, so that no record
// names blocks that a power cut can lose or that NextBlock does not count. Block 0 kept
// without its text leaves a hole the next memo goes after (the engine allows for it).
DbStatus CallStore::AppendMemoDurably(const MemoBuffer& entry_memo, std::string& block_text) {
  MemoBuffer memo = entry_memo;  // the engine ends the text in the buffer it writes
  DbStatus status = AppendMemo(*memo_, std::span<uint8_t>(memo), block_text);
  if (status == kOk) status = FlushMemoFile(*memo_);
  return status;
}

StoreOutcome CallStore::WriteUnderLocks(StoreSteps steps, bool memo_lock,
                                        const std::function<LockedWrite()>& locked) {
  if (gate_) {
    if (std::optional<StepFailure> stopped = gate_()) return StoreOutcome::Failed(*stopped);
  }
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
      // A store counts as done only once it is on stable storage (its memo went before
      // its record was written). The table goes while the header lock is held: a record
      // another station appends after this one must never reach the disk before it.
      if (result.failure.status == kOk && !result.refused) {
        const DbStatus flushed = FlushTable(*table_);
        if (flushed != kOk) result.failure = {flushed, steps.table};
      }
    } else {
      result.failure = {lock_status, memo_lock ? steps.memo : steps.table};
    }
    // A lock that cannot be let go of fails no store that is already on stable storage:
    // the files are closed below, which lets go of it.
    (void)locks.Release();
    release_failed = locks.ReleaseFailed();
  }
  if (release_failed) DropFiles();
  if (result.refused) return StoreOutcome::Refused(result.failure);
  if (result.failure.status != kOk) return StoreOutcome::Failed(result.failure, std::move(result.written));
  Reopen();  // what was written becomes visible to the other stations; no lock is left with the files
  return StoreOutcome::Stored(result.rec_no);
}
