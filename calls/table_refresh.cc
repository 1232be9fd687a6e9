// Network mode: re-reading the memo file's NextBlock and the table header under both
// locks, so that records and memos other stations wrote are seen.
#include "calls/call_store.h"
#include "calls/region_locks.h"

std::optional<StepFailure> CallStore::Refresh() {
  ReopenClosedFiles();
  if (auto closed = CheckOpen(StoreStep::kRefresh, StoreStep::kRefresh)) return closed;
  RegionLocks locks(memo_.get(), table_.get(), &patience_);
  DbStatus status = locks.TakeBoth();
  // The memo refresh closes and reopens the memo file while its lock is held.
  if (status == kOk) status = RefreshMemoFile(*memo_);
  if (status == kOk) status = RefreshTableHeader(*table_);
  const DbStatus release_status = locks.Release();
  if (status == kOk) status = release_status;
  if (locks.ReleaseFailed()) DropFiles();
  if (status != kOk) return StepFailure{StoreStep::kRefresh, status};
  return std::nullopt;
}
