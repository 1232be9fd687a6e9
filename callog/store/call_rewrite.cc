// Rewriting a revised call: only when its record still holds every byte it held when
// it was loaded, so that no other station's change is overwritten.
#include <span>

#include "callog/store/call_store.h"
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

std::optional<CallStore::LockedWrite> CallStore::Unchanged(int32_t rec_no, const RecordBuffer& loaded) {
  LockedWrite result;
  result.rec_no = rec_no;
  RecordBuffer on_disk;
  int16_t state = -1;
  const DbStatus read_status = ReadRecord(*table_, rec_no, on_disk, state);
  if (read_status != kOk) {
    result.failure = {read_status, kReReadMessage};
    return result;
  }
  // Every byte counts: the deletion byte, every field and its trailing blanks.
  if (state != 0 || on_disk != loaded) {
    result.failure = {read_status, kRecordChanged};
    result.refused = true;
    return result;
  }
  return std::nullopt;
}

StoreOutcome CallStore::Rewrite(const CallEntry& entry) {
  const StoreSteps steps{kNotResavedToDbt, kNotResavedToDbf};
  if (!entry.revision) return StoreOutcome::Failed({kRecordOutOfRange, kNotResavedToDbf});
  RecordBuffer record;
  if (auto failure = Prepare(entry, steps, record)) return StoreOutcome::Failed(*failure);
  return WriteUnderLocks(steps, true, [&] { return RewriteLocked(entry, record); });
}

// Both locks from the re-read through the rewrite: the changed-record test and the
// rewrite form one step that no other station can split.
CallStore::LockedWrite CallStore::RewriteLocked(const CallEntry& entry, RecordBuffer& record) {
  const StoredIdentity& stored = *entry.revision;
  LockedWrite result;
  result.failure = {kOk, kNotResavedToDbt};
  result.rec_no = stored.rec_no;
  StepFailure& failure = result.failure;
  if (auto changed = Unchanged(stored.rec_no, stored.loaded)) return *changed;

  // A grown memo is appended anew; its old blocks stay until the memo packer reclaims them.
  MemoBuffer memo = entry.memo;
  std::string block_text = entry.values[kMemoField];
  const bool in_place = FitsStoredMemo(entry);
  failure.status = in_place ? RewriteMemo(*memo_, std::span<uint8_t>(memo), block_text)
                            : AppendMemo(*memo_, std::span<uint8_t>(memo), block_text);
  if (failure.status != kOk) return result;
  failure.text = kNotResavedToDbf;  // a memo already written stays
  if (!in_place) failure.status = codec_.EncodeMemoReference(block_text, record);
  if (failure.status == kOk) failure.status = WriteRecord(*table_, stored.rec_no, record);
  if (failure.status == kOk) result.written = WrittenRecord{stored.rec_no, record, block_text};
  return result;
}
