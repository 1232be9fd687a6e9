// What every store does first and last: the entry's values encoded, both files open
// and the headers refreshed; then the locked part and the flush that makes the store
// durable, the release of the locks, and the reopen that shows it to the other stations.
#include <algorithm>
#include <span>
#include <utility>

#include "calls/call_store.h"
#include "platform/signals.h"

std::optional<StepFailure> CallStore::Prepare(const CallEntry& entry, StoreSteps steps, RecordBuffer& record) {
  if (auto stopped = PassGateAndReopen()) return stopped;
  if (!table_) return StepFailure{StoreStep::kPutValues, kTableNotOpen};
  // A record with values missing is not stored.
  const DbStatus status = codec_.Encode(entry.values, record);
  if (status != kOk) return StepFailure{StoreStep::kPutValues, status};
  if (auto closed = CheckOpen(steps.memo, steps.table)) return closed;
  if (files_.network) return Refresh();
  return std::nullopt;
}

std::optional<StepFailure> CallStore::PassGateAndReopen() {
  if (gate_) {
    if (std::optional<StepFailure> stopped = gate_()) return stopped;
  }
  // After the gate: a pack that finished while the first store waited is caught too.
  ReopenReplacedFiles();
  ReopenClosedFiles();
  return std::nullopt;
}

DbStatus CallStore::AppendMemoText(const MemoBuffer& entry_memo, std::string& block_text) {
  MemoBuffer memo = entry_memo;  // the engine ends the text in the buffer it writes
  return AppendMemo(*memo_, std::span<uint8_t>(memo), block_text);
}

// Block 0 again, with the record's image, and the memo file flushed: before the record
// is written, no record names blocks that a power cut can lose or that NextBlock does
// not count, and a record torn by the cut has its image on the disk. Block 0 kept
// without its text leaves a hole the next memo goes after (the engine allows for it).
// A write that cannot tear needs no image, and without a memo no flush either; but an
// image of the same record left by an earlier store is replaced, so that it can never
// be taken for this write's: a memo append writes NextBlock alone and leaves it there.
DbStatus CallStore::KeepRecordImage(int32_t rec_no, std::span<const uint8_t> before, const RecordBuffer& record,
                                    bool memo_appended) {
  DbStatus status = kOk;
  bool image = RecordImageFits(*table_) && WriteCanTear(*table_, rec_no, before, record);
  if (!image && RecordImageFits(*table_)) {
    int32_t image_rec_no = 0;
    status = ReadBlockZeroImage(*memo_, image_rec_no);  // NextBlock as it stands, under the memo lock
    image = image_rec_no == rec_no;
  }
  if (status == kOk && image) status = WriteRecordImage(*memo_, *table_, rec_no, before, record);
  if (status == kOk && (image || memo_appended)) status = FlushMemoFile(*memo_);
  return status;
}

void CallStore::NameMemoDamage(StepFailure& failure) {
  if (failure.status != kDamagedMemo || !memo_) return;
  int64_t size = 0;
  if (platform::FileSize(memo_->file, size) != 0) return;
  const int64_t blocks = (size + kMemoBlockSize - 1) / kMemoBlockSize;
  const int32_t next = memo_->next_block;
  if (next >= 1 && next <= blocks) return;  // a memo that would pass the file limit: the code says it
  failure.step = StoreStep::kNextBlock;
  failure.damage = {files_.memo_path, next, blocks};
  if (std::find(damage_found_.begin(), damage_found_.end(), failure.damage) == damage_found_.end()) {
    damage_found_.push_back(failure.damage);
  }
}

// A record that a power cut tore in the middle of a store is written whole from its
// image before anything reads it; in network mode under both locks, as a store, taken
// only when a look without them finds a torn record (another station may hold them).
void CallStore::RepairTornRecordAtOpen() {
  if (!table_ || !memo_) return;
  bool repaired = false;
  if (files_.network && (RepairTornRecord(*table_, *memo_, repaired, true) != kOk || !repaired)) return;
  {
    RegionLocks locks(memo_.get(), table_.get(), &patience_);
    if (files_.network && locks.TakeBoth() != kOk) return;
    (void)RepairTornRecord(*table_, *memo_, repaired);
  }
  if (repaired && CloseTable(table_) == kOk) (void)OpenTableFile();  // the count as repaired
}

StoreOutcome CallStore::WriteUnderLocks(StoreSteps steps, bool memo_lock, const std::function<LockedWrite()>& locked) {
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
        if (flushed != kOk) result.failure = {steps.table, flushed};
      }
    } else {
      result.failure = {memo_lock ? steps.memo : steps.table, lock_status};
    }
    // A lock that cannot be let go of fails no store that is already on stable storage:
    // the files are closed below, which lets go of it.
    (void)locks.Release();
    release_failed = locks.ReleaseFailed();
  }
  if (release_failed) DropFiles();
  if (result.refused) return StoreOutcome::Refused(std::move(result.failure));
  if (result.failure.status != kOk) return StoreOutcome::Failed(std::move(result.failure), std::move(result.written));
  Reopen();  // what was written becomes visible to the other stations; no lock is left with the files
  return StoreOutcome::Stored(result.rec_no);
}
