// Storing a new call: its memo appended to the memo file, then its record to the table.
#include "callog/store/call_store.h"

namespace {
constexpr std::string_view kNotAppendedToDbt = " Values Not Appended to DBT! ";
constexpr std::string_view kNotAppendedToDbf = " Values Not Appended to DBF! ";
}  // namespace

StoreOutcome CallStore::Append(const CallEntry& entry) {
  const StoreSteps steps{kNotAppendedToDbt, kNotAppendedToDbf};
  RecordBuffer record;
  if (auto failure = Prepare(entry, steps, record)) return StoreOutcome::Failed(*failure);
  return WriteUnderLocks(steps, true, [&] { return AppendLocked(entry, record); });
}

// Both locks from the header re-read through the last write: no other station can
// append at the same NextBlock or the same record number meanwhile.
CallStore::LockedWrite CallStore::AppendLocked(const CallEntry& entry, RecordBuffer& record) {
  LockedWrite result;
  result.failure = {kOk, kNotAppendedToDbt};
  StepFailure& failure = result.failure;
  if (files_.network) failure.status = RefreshTableHeader(*table_);
  std::string block_text;
  if (!MemoHeldWhole(entry.memo)) {
    // A stored memo held in part (a revision stored as a new call): the new record names
    // the same blocks, which no store ever writes over, rather than a memo cut short.
    block_text = entry.values[kMemoField];
  } else if (failure.status == kOk) {
    failure.status = AppendMemoDurably(entry.memo, block_text);
  }
  if (failure.status != kOk) return result;
  failure.text = kNotAppendedToDbf;  // a memo already written stays, unreferenced
  failure.status = codec_.EncodeMemoReference(block_text, record);
  if (failure.status == kOk) failure.status = InsertRecord(*table_, AppendAtEnd, record);
  result.rec_no = table_->HeaderRecordCount();
  if (failure.status == kOk) result.written = WrittenRecord{result.rec_no, record, block_text};
  return result;
}
