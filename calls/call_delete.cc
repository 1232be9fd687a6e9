// Marking a call deleted: the deletion byte of its record, only while the record still
// holds what the operator saw, so that no other station's change is lost with it.
#include "calls/call_store.h"
#include "calls/store_writes.h"

namespace {
constexpr uint8_t kDeletedMark = '*';
}  // namespace

StoreOutcome CallStore::Delete(int32_t rec_no, const RecordBuffer& shown) {
  // The deletion byte is a rewrite of the record, and fails at a rewrite's steps.
  const StoreSteps steps{StoreStep::kRewriteMemo, StoreStep::kRewriteRecord, StoreStep::kRewriteRecord};
  if (auto stopped = PassGateAndReopen(gate_, pair_, patience_)) return StoreOutcome::Failed(*stopped);
  if (auto closed = pair_.CheckOpen(steps.memo, steps.table)) return StoreOutcome::Failed(*closed);
  return WriteUnderLocks(pair_, patience_, steps, false, [&] {
    LockedWrite result;
    result.failure = {steps.table, kOk};
    result.rec_no = rec_no;
    if (auto changed = CheckRecordUnchanged(*pair_.Table(), rec_no, shown)) return *changed;
    RecordBuffer record = shown;
    record[0] = kDeletedMark;
    result.failure.status = WriteRecord(*pair_.Table(), rec_no, record);
    return result;
  });
}
