/*
 * Takes the memo-file and table-header locks with LockWait and notes in two flags which were
 * granted, so that Release unlocks only those.
 */
#include "callog/store/region_locks.h"

#include "engine/locks.h"

DbStatus RegionLocks::TakeMemo() {
  if (memo_ == nullptr) return kMemoNotOpen;
  const DbStatus status = LockMemoFile(*memo_, LockWait);
  memo_held_ = status == kOk;
  return status;
}

DbStatus RegionLocks::TakeHeader() {
  if (table_ == nullptr) return kTableNotOpen;
  const DbStatus status = LockTableHeader(*table_, LockWait);
  header_held_ = status == kOk;
  return status;
}

DbStatus RegionLocks::TakeBoth() {
  DbStatus status = TakeMemo();
  // When this fails, a memo lock already taken stays held until Release.
  if (status == kOk) status = TakeHeader();
  return status;
}

DbStatus RegionLocks::Release() {
  if (memo_held_) (void)LockMemoFile(*memo_, LockRelease);
  memo_held_ = false;
  DbStatus status = kOk;
  if (header_held_) status = LockTableHeader(*table_, LockRelease);
  // With both flags cleared, a second Release, such as the destructor's, does nothing.
  header_held_ = false;
  return status;
}
