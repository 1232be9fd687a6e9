// The two region locks a store holds: the memo-file lock first, the table-header lock
// second, released in the same order.
#include "callog/store/record_store.h"

#include "engine/locks.h"
#include "engine/status.h"

DbStatus RecordStore::TakeBothLocks(HeldLocks& held) {
  DbStatus status = LockMemoFile(*CallMemoFile, LockWait);
  held.memo = status == kOk;
  if (status == kOk) {
    status = LockTableHeader(*CallTable, LockWait);
    held.header = status == kOk;
  }
  return status;
}

DbStatus RecordStore::ReleaseBothLocks(HeldLocks& held) {
  // After a refresh reopened the memo file the release may fail; that answer is ignored.
  if (held.memo && CallMemoFile) (void)LockMemoFile(*CallMemoFile, LockRelease);
  held.memo = false;
  DbStatus status = kOk;
  if (held.header && CallTable) status = LockTableHeader(*CallTable, LockRelease);
  held.header = false;
  return status;
}
