// Rewriting a revised call: only when its record still holds every byte it held when
// it was loaded, so that no other station's change is overwritten.
#include <span>

#include "callog/store/call_store.h"
#include "callog/store/region_locks.h"
#include "engine/text.h"

namespace {
constexpr std::string_view kNotResavedToDbt = " Values Not Re-Saved to DBT! ";
constexpr std::string_view kNotResavedToDbf = " Values Not Re-Saved to DBF! ";
constexpr std::string_view kRecordChanged = " Values Not Saved! Someone Changed Your Record! ";
constexpr std::string_view kReReadMessage = " - Can`t Re-Get the Record! ";

// The stored memo can take the text in place: it has a block of its own and the text
// needs no more blocks than it had.
bool FitsStoredMemo(const CallEntry& entry) {
  int32_t block = 0;
  return BlockFromText(entry.values[kMemoField], block) && block >= 1 &&
         MemoBlockCount(entry.memo) <= entry.revision->memo_blocks;
}
}  // namespace

StoreOutcome CallStore::Rewrite(const CallEntry& entry) {
  const StoreSteps steps{kNotResavedToDbt, kNotResavedToDbf};
  if (!entry.revision) return StoreOutcome::Failed({kRecordOutOfRange, kNotResavedToDbf});
  const StoredIdentity& stored = *entry.revision;
  RecordBuffer record;
  if (auto failure = Prepare(entry, steps, record)) return StoreOutcome::Failed(*failure);

  MemoBuffer memo = entry.memo;
  std::string block_text = entry.values[kMemoField];
  StepFailure failure{kOk, steps.memo};
  bool written = false;
  {
    // Both locks from the re-read through the rewrite: the changed-record test and the
    // rewrite form one step that no other station can split.
    RegionLocks locks(memo_.get(), table_.get());
    if (files_.network) failure.status = locks.TakeBoth();
    if (failure.status != kOk) return StoreOutcome::Failed(failure);

    RecordBuffer on_disk;
    int16_t state = -1;
    const DbStatus read_status = ReadRecord(*table_, stored.rec_no, on_disk, state);
    if (read_status != kOk) return StoreOutcome::Failed({read_status, kReReadMessage});
    // Every byte counts: the deletion byte, every field and its trailing blanks.
    if (state != 0 || on_disk != stored.loaded) return StoreOutcome::Refused({read_status, kRecordChanged});

    // A grown memo is appended anew; its old blocks stay until the memo packer reclaims them.
    const bool in_place = FitsStoredMemo(entry);
    failure.status = in_place ? RewriteMemo(*memo_, std::span<uint8_t>(memo), block_text)
                              : AppendMemo(*memo_, std::span<uint8_t>(memo), block_text);
    if (failure.status == kOk) {
      failure.text = steps.table;  // a memo already written stays
      if (!in_place) failure.status = codec_.EncodeMemoReference(block_text, record);
      if (failure.status == kOk) failure.status = WriteRecord(*table_, stored.rec_no, record);
      written = failure.status == kOk;
    }
    const DbStatus release_status = locks.Release();
    if (failure.status == kOk) failure.status = release_status;
  }
  std::optional<WrittenRecord> written_record;
  if (written) written_record = WrittenRecord{stored.rec_no, record, block_text};
  if (failure.status != kOk) return StoreOutcome::Failed(failure, std::move(written_record));
  if (auto unsecured = SecureAndReopen(steps)) return StoreOutcome::Failed(*unsecured, std::move(written_record));
  return StoreOutcome::Stored(stored.rec_no);
}
