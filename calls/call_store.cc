// What the store adds to the write path of every store: the entry's values encoded and
// the headers refreshed before the locked part, the damage found kept after it.
#include "calls/call_store.h"

#include <algorithm>

#include "calls/store_writes.h"

std::optional<StepFailure> CallStore::Prepare(const CallEntry& entry, StoreSteps steps, RecordBuffer& record) {
  if (auto stopped = PassGateAndReopen(gate_, pair_, patience_)) return stopped;
  if (!pair_.Table()) return StepFailure{StoreStep::kPutValues, kTableNotOpen};
  // A record with values missing is not stored.
  const DbStatus status = pair_.Codec().Encode(entry.values, record);
  if (status != kOk) return StepFailure{StoreStep::kPutValues, status};
  // The headers other stations moved are read under the locks, by the locked part.
  return pair_.CheckOpen(steps.memo, steps.table);
}

StoreOutcome CallStore::KeepDamage(StoreOutcome outcome) {
  const NextBlockDamage& damage = outcome.failure.damage;
  const bool named = outcome.kind == StoreOutcome::kFailed && outcome.failure.step == StoreStep::kNextBlock;
  if (named && std::find(damage_found_.begin(), damage_found_.end(), damage) == damage_found_.end()) {
    damage_found_.push_back(damage);
  }
  return outcome;
}
