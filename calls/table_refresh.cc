// Network mode: re-reading the memo file's NextBlock and the table header under both
// locks, so that records and memos other stations wrote are seen, and a pair put in
// place by a pack elsewhere is opened.
#include "calls/call_store.h"
#include "calls/region_locks.h"

std::optional<StepFailure> CallStore::Refresh() {
  // A pair a pack elsewhere put in place is opened whole: the old table's records must
  // never be read with the new memo file's memos.
  pair_.ReopenReplaced(patience_);
  pair_.ReopenClosed(patience_);
  if (auto closed = pair_.CheckOpen(StoreStep::kRefresh, StoreStep::kRefresh)) return closed;
  RegionLocks locks(pair_.Memo(), pair_.Table(), &patience_);
  DbStatus status = locks.TakeBoth();
  // The memo refresh closes and reopens the memo file while its lock is held.
  if (status == kOk) status = RefreshMemoFile(*pair_.Memo());
  if (status == kOk) status = RefreshTableHeader(*pair_.Table());
  const DbStatus release_status = locks.Release();
  if (status == kOk) status = release_status;
  if (locks.ReleaseFailed()) pair_.Drop();
  if (status != kOk) return StepFailure{StoreStep::kRefresh, status};
  return std::nullopt;
}
