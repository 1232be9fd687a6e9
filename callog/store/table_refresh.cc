// Network mode: re-reading the memo file's NextBlock and the table header under both
// locks, so that records and memos other stations wrote are seen.
#include "callog/store/record_store.h"

#include "callog/store/store_busy.h"
#include "engine/locks.h"
#include "engine/status.h"

namespace {
constexpr std::string_view kRefreshMessage = " - Can`t Refresh the Database! ";
}  // namespace

void RecordStore::RefreshTable() { (void)RefreshHeaders(); }

bool RecordStore::RefreshHeaders() {
  StoreBusyScope busy(ctx_.StoreBusy);
  if (!MemoOpenOrReport(kRefreshMessage) || !TableOpenOrReport(kRefreshMessage)) return false;
  HeldLocks held;
  DbStatus status = TakeBothLocks(held);
  // The memo refresh closes and reopens the memo file while its lock is held.
  if (status == kOk) status = RefreshMemoFile(*CallMemoFile);
  if (status == kOk) status = RefreshTableHeader(*CallTable);
  const DbStatus release_status = ReleaseBothLocks(held);
  if (status == kOk) status = release_status;
  LastDbStatus = status;
  if (status != kOk) screen_.ErrorBox(kRefreshMessage);
  return status == kOk;
}
