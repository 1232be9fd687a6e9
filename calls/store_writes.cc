// What every store does first and last: the gate and both files open; then the locked
// part and the flush that makes the store durable, and the release of the locks.
#include "calls/store_writes.h"

#include <utility>

#include "calls/region_locks.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/record_image.h"
#include "platform/files.h"
#include "platform/signals.h"

std::optional<StepFailure> PassGateAndReopen(const std::function<std::optional<StepFailure>()>& gate,
                                             CallFilePair& files, const LockPatience& patience) {
  if (gate) {
    if (std::optional<StepFailure> stopped = gate()) return stopped;
  }
  // After the gate: a pack that finished while the first store waited is caught too.
  files.ReopenReplaced(patience);
  files.ReopenClosed(patience);
  return std::nullopt;
}

std::optional<LockedWrite> CheckRecordUnchanged(TableHandle& table, int32_t rec_no, const RecordBuffer& loaded) {
  LockedWrite result;
  result.rec_no = rec_no;
  RecordBuffer on_disk;
  int16_t state = -1;
  const DbStatus read_status = ReadRecord(table, rec_no, on_disk, state);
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

DbStatus AppendMemoText(MemoHandle& memo, const MemoBuffer& entry_memo, std::string& block_text) {
  MemoBuffer text = entry_memo;  // the engine ends the text in the buffer it writes
  return AppendMemo(memo, std::span<uint8_t>(text), block_text);
}

// Block 0 again, with the record's image, and the memo file flushed: before the record
// is written, no record names blocks that a power cut can lose or that NextBlock does
// not count, and a record torn by the cut has its image on the disk. Block 0 kept
// without its text leaves a hole the next memo goes after (the engine allows for it).
// A write that cannot tear needs no image, and without a memo no flush either; but an
// image of the same record left by an earlier store is replaced, so that it can never
// be taken for this write's: a memo append writes NextBlock alone and leaves it there.
DbStatus KeepRecordImage(TableHandle& table, MemoHandle& memo, int32_t rec_no, std::span<const uint8_t> before,
                         const RecordBuffer& record, bool memo_appended) {
  DbStatus status = kOk;
  bool image = RecordImageFits(table) && WriteCanTear(table, rec_no, before, record);
  if (!image && RecordImageFits(table)) {
    int32_t image_rec_no = 0;
    status = ReadBlockZeroImage(memo, image_rec_no);  // NextBlock as it stands, under the memo lock
    image = image_rec_no == rec_no;
  }
  if (status == kOk && image) status = WriteRecordImage(memo, table, rec_no, before, record);
  if (status == kOk && (image || memo_appended)) status = FlushMemoFile(memo);
  return status;
}

void NameMemoDamage(CallFilePair& files, StepFailure& failure) {
  MemoHandle* memo = files.Memo();
  if (failure.status != kDamagedMemo || memo == nullptr) return;
  int64_t size = 0;
  if (platform::FileSize(memo->file, size) != 0) return;
  const int64_t blocks = (size + kMemoBlockSize - 1) / kMemoBlockSize;
  const int64_t next = memo->next_block;
  if (next >= 1 && next <= blocks) return;  // a memo that would pass the file limit: the code says it
  failure.step = StoreStep::kNextBlock;
  failure.damage = {files.Files().memo_path, next, blocks};
}

StoreOutcome WriteUnderLocks(CallFilePair& files, const LockPatience& patience, StoreSteps steps, bool memo_lock,
                             const std::function<LockedWrite()>& locked) {
  LockedWrite result;
  bool release_failed = false;
  std::optional<platform::HoldSignals> hold;  // set once the locks are held: a long wait stays killable
  {
    RegionLocks locks(files.Memo(), files.Table(), &patience);
    DbStatus lock_status = kOk;
    if (files.Files().network) lock_status = memo_lock ? locks.TakeBoth() : locks.TakeHeader();
    if (lock_status == kOk) {
      hold.emplace();
      result = locked();
      // A store counts as done only once it is on stable storage (its memo went before
      // its record was written). The table goes while the header lock is held: a record
      // another station appends after this one must never reach the disk before it.
      if (result.failure.status == kOk && !result.refused) {
        const DbStatus flushed = FlushTable(*files.Table());
        if (flushed != kOk) result.failure = {steps.table, flushed};
      }
    } else {
      result.failure = {steps.locks, lock_status};
    }
    // A lock that cannot be let go of fails no store that is already on stable storage:
    // the files are closed below, which lets go of it.
    (void)locks.Release();
    release_failed = locks.ReleaseFailed();
  }
  if (release_failed) files.Drop();
  if (result.refused) return StoreOutcome::Refused(std::move(result.failure));
  if (result.failure.status != kOk) return StoreOutcome::Failed(std::move(result.failure), std::move(result.written));
  // The files stay open: the flushes put the store where every station reads it, and
  // the next operation reads what it needs under its locks. Files a failed release
  // dropped are opened again, so the count shown stays known.
  files.ReopenClosed(patience);
  return StoreOutcome::Stored(result.rec_no);
}
