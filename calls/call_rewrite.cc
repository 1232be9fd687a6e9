// Rewriting a revised call: only when its record still holds every byte it held when
// it was loaded, so that no other station's change is overwritten.
#include <algorithm>
#include <span>

#include "calls/call_store.h"
#include "calls/store_writes.h"
#include "engine/text.h"

namespace {
// Under the memo-file lock: whether the memo the stored record names holds the
// entry's text already, so that the record keeps its reference and the memo file is
// left as it is. A reference that names no memo (blank, no number, block 0) differs.
DbStatus CompareStoredMemo(MemoHandle& memo, const CallEntry& entry, bool& unchanged) {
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
  const DbStatus status = ReadMemo(memo, std::span<uint8_t>(stored), reference);
  if (status == kDamagedMemo || status == kFieldNotFound) return kOk;
  if (status != kOk) return status;
  const int length = MemoTextLength(entry.memo);
  unchanged = MemoHeldWhole(stored) && MemoTextLength(stored) == length &&
              std::equal(stored.begin(), stored.begin() + length, entry.memo.begin());
  return kOk;
}

// Both locks from the re-read through the rewrite: the changed-record test and the
// rewrite form one step that no other station can split.
LockedWrite RewriteLocked(CallFilePair& files, const CallEntry& entry, RecordBuffer& record) {
  TableHandle& table = *files.Table();
  MemoHandle& memo = *files.Memo();
  const StoredIdentity& stored = *entry.revision;
  LockedWrite result;
  result.failure = {StoreStep::kRewriteMemo, kOk};
  result.rec_no = stored.rec_no;
  StepFailure& failure = result.failure;
  if (auto changed = CheckRecordUnchanged(table, stored.rec_no, stored.loaded)) return *changed;
  // The count other stations raised, for the count shown after the store.
  if (files.Files().network && (failure.status = RefreshTableHeader(table)) != kOk) return result;

  // A changed memo is appended anew, never written over the blocks the stored record
  // names: until the new record is on the disk, that record and its memo must stay
  // whole. The old blocks stay until the memo packer reclaims them.
  std::string block_text = entry.values[kMemoField];
  bool memo_unchanged = false;
  failure.status = CompareStoredMemo(memo, entry, memo_unchanged);
  if (failure.status != kOk) return result;
  if (!memo_unchanged) {
    failure.status = AppendMemoText(memo, entry.memo, block_text);
    NameMemoDamage(files, failure);
    if (failure.status == kOk) failure.status = files.Codec().EncodeMemoReference(block_text, record);
  }
  // The revised record's image on stable storage (with the new memo) before the record
  // is written over: a write torn into sectors is put right from it at the next open.
  if (failure.status == kOk) {
    failure.status = KeepRecordImage(table, memo, stored.rec_no, stored.loaded, record, !memo_unchanged);
  }
  if (failure.status != kOk) return result;
  failure.step = StoreStep::kRewriteRecord;  // a memo already written stays
  failure.status = WriteRecord(table, stored.rec_no, record);
  if (failure.status == kOk) result.written = WrittenRecord{stored.rec_no, record, block_text};
  return result;
}
}  // namespace

StoreOutcome CallStore::Rewrite(const CallEntry& entry) {
  // As an append's: a lock that cannot be taken fails as the refresh.
  const StoreSteps steps{StoreStep::kRewriteMemo, StoreStep::kRewriteRecord, StoreStep::kRefresh};
  if (!entry.revision) return StoreOutcome::Failed({StoreStep::kRewriteRecord, kRecordOutOfRange});
  RecordBuffer record;
  if (auto failure = Prepare(entry, steps, record)) return StoreOutcome::Failed(*failure);
  return KeepDamage(
      WriteUnderLocks(pair_, patience_, steps, true, [&] { return RewriteLocked(pair_, entry, record); }));
}
