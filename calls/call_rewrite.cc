// Rewriting a revised call: only when its record still holds every byte it held when
// it was loaded, so that no other station's change is overwritten.
#include <algorithm>
#include <span>

#include "calls/call_store.h"
#include "engine/text.h"

std::optional<CallStore::LockedWrite> CallStore::Unchanged(int32_t rec_no, const RecordBuffer& loaded) {
  LockedWrite result;
  result.rec_no = rec_no;
  RecordBuffer on_disk;
  int16_t state = -1;
  const DbStatus read_status = ReadRecord(*table_, rec_no, on_disk, state);
  if (read_status != kOk) {
    result.failure = {StoreStep::kReReadRecord, read_status};
    return result;
  }
  // Every byte counts: the deletion byte, every field and its trailing blanks.
  if (state != 0 || on_disk != loaded) {
    result.failure = {StoreStep::kRecordChanged, read_status};
    result.refused = true;
    return result;
  }
  return std::nullopt;
}

StoreOutcome CallStore::Rewrite(const CallEntry& entry) {
  const StoreSteps steps{StoreStep::kRewriteMemo, StoreStep::kRewriteRecord};
  if (!entry.revision) return StoreOutcome::Failed({StoreStep::kRewriteRecord, kRecordOutOfRange});
  RecordBuffer record;
  if (auto failure = Prepare(entry, steps, record)) return StoreOutcome::Failed(*failure);
  return WriteUnderLocks(steps, true, [&] { return RewriteLocked(entry, record); });
}

// Both locks from the re-read through the rewrite: the changed-record test and the
// rewrite form one step that no other station can split.
CallStore::LockedWrite CallStore::RewriteLocked(const CallEntry& entry, RecordBuffer& record) {
  const StoredIdentity& stored = *entry.revision;
  LockedWrite result;
  result.failure = {StoreStep::kRewriteMemo, kOk};
  result.rec_no = stored.rec_no;
  StepFailure& failure = result.failure;
  if (auto changed = Unchanged(stored.rec_no, stored.loaded)) return *changed;

  // A changed memo is appended anew, never written over the blocks the stored record
  // names: until the new record is on the disk, that record and its memo must stay
  // whole. The old blocks stay until the memo packer reclaims them.
  std::string block_text = entry.values[kMemoField];
  bool memo_unchanged = false;
  failure.status = CompareStoredMemo(entry, memo_unchanged);
  if (failure.status != kOk) return result;
  if (!memo_unchanged) {
    failure.status = AppendMemoText(entry.memo, block_text);
    NameMemoDamage(failure);
    if (failure.status == kOk) failure.status = codec_.EncodeMemoReference(block_text, record);
  }
  // The revised record's image on stable storage (with the new memo) before the record
  // is written over: a write torn into sectors is put right from it at the next open.
  if (failure.status == kOk) failure.status = KeepRecordImage(stored.rec_no, stored.loaded, record, !memo_unchanged);
  if (failure.status != kOk) return result;
  failure.step = StoreStep::kRewriteRecord;  // a memo already written stays
  failure.status = WriteRecord(*table_, stored.rec_no, record);
  if (failure.status == kOk) result.written = WrittenRecord{stored.rec_no, record, block_text};
  return result;
}

// Under the memo-file lock: whether the memo the stored record names holds the
// entry's text already, so that the record keeps its reference and the memo file is
// left as it is. A reference that names no memo (blank, no number, block 0) differs.
DbStatus CallStore::CompareStoredMemo(const CallEntry& entry, bool& unchanged) {
  unchanged = false;
  const std::string& reference = entry.values[kMemoField];
  if (IsBlankMemoReference(reference)) return kOk;
  // A memo longer than the buffer was held in part and never changed: the record keeps
  // the blocks it names (unchanged on disk, with the record).
  if (!MemoHeldWhole(entry.memo)) {
    unchanged = true;
    return kOk;
  }
  MemoBuffer stored{};
  const DbStatus status = ReadMemo(*memo_, std::span<uint8_t>(stored), reference);
  if (status == kDamagedMemo || status == kFieldNotFound) return kOk;
  if (status != kOk) return status;
  const int length = MemoTextLength(entry.memo);
  unchanged = MemoHeldWhole(stored) && MemoTextLength(stored) == length &&
              std::equal(stored.begin(), stored.begin() + length, entry.memo.begin());
  return kOk;
}
