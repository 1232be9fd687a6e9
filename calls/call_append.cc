// Storing a new call: its memo appended to the memo file, then its record to the table.
#include "calls/call_store.h"
#include "calls/store_writes.h"

namespace {
// Both locks from the header re-read through the last write: no other station can
// append at the same NextBlock or the same record number meanwhile.
LockedWrite AppendLocked(CallFilePair& files, const CallEntry& entry, RecordBuffer& record) {
  TableHandle& table = *files.Table();
  LockedWrite result;
  result.failure = {StoreStep::kAppendMemo, kOk};
  StepFailure& failure = result.failure;
  if (files.Files().network) failure.status = RefreshTableHeader(table);
  // A full table is refused before its memo is written: the store leaves nothing behind.
  if (failure.status == kOk && (failure.status = RoomForRecord(table)) != kOk) failure.step = StoreStep::kAppendRecord;
  if (failure.status != kOk) return result;
  const int32_t rec_no = table.record_count + 1;
  std::vector<uint8_t> before;  // what the new record's place holds: the table's end
  if (failure.status == kOk && RecordImageFits(table)) failure.status = ReadRecordPlace(table, rec_no, before);
  std::string block_text;
  bool memo_appended = false;
  if (!MemoHeldWhole(entry.memo)) {
    // A stored memo held in part (a revision stored as a new call): the new record names
    // the same blocks, which no store ever writes over, rather than a memo cut short.
    block_text = entry.values[kMemoField];
  } else if (failure.status == kOk) {
    failure.status = AppendMemoText(*files.Memo(), entry.memo, block_text);
    NameMemoDamage(files, failure);
    memo_appended = true;
  }
  if (failure.status == kOk) failure.status = files.Codec().EncodeMemoReference(block_text, record);
  if (failure.status == kOk)
    failure.status = KeepRecordImage(table, *files.Memo(), rec_no, before, record, memo_appended);
  if (failure.status != kOk) return result;
  failure.step = StoreStep::kAppendRecord;  // a memo already written stays, unreferenced
  // The record and its end in one write, then the count in the header; a failure takes
  // back what was written, so every reader reads the table as before.
  failure.status = InsertRecord(table, kAppendAtEnd, record);
  result.rec_no = table.HeaderRecordCount();
  if (failure.status == kOk) result.written = WrittenRecord{result.rec_no, record, block_text};
  return result;
}
}  // namespace

StoreOutcome CallStore::Append(const CallEntry& entry) {
  // The locks are taken once, for the re-read of the headers and the writes: a lock
  // that cannot be taken fails as the refresh.
  const StoreSteps steps{StoreStep::kAppendMemo, StoreStep::kAppendRecord, StoreStep::kRefresh};
  RecordBuffer record;
  if (auto failure = Prepare(entry, steps, record)) return StoreOutcome::Failed(*failure);
  return KeepDamage(WriteUnderLocks(pair_, patience_, steps, true, [&] { return AppendLocked(pair_, entry, record); }));
}
