/*
 * Takes and releases the memo and header locks of one operation. Each Take records success in its
 * held flag, and Release, which the destructor also calls, acts only on flags that are set.
 */
#include "calls/region_locks.h"

#include "engine/locks.h"

DbStatus RegionLocks::TakeMemo() {
  if (memo_ == nullptr) return kMemoNotOpen;
  const DbStatus status =
      Wait([this](const LockPatience* patience) { return LockMemoFile(*memo_, kLockWait, patience); });
  memo_held_ = status == kOk;
  return status;
}

DbStatus RegionLocks::TakeHeader() {
  if (table_ == nullptr) return kTableNotOpen;
  const DbStatus status =
      Wait([this](const LockPatience* patience) { return LockTableHeader(*table_, kLockWait, patience); });
  header_held_ = status == kOk;
  return status;
}

DbStatus RegionLocks::TakeBoth() {
  // When the header is refused, the memo lock stays held until Release.
  DbStatus status = TakeMemo();
  if (status == kOk) status = TakeHeader();
  return status;
}

namespace {
// A lock that went with a file reopened meanwhile is no longer there to let go of.
bool StillHeld(DbStatus release_status) { return release_status != kOk && release_status != kUnlockWithoutLock; }
}  // namespace

DbStatus RegionLocks::Release() {
  if (memo_held_ && StillHeld(LockMemoFile(*memo_, kLockRelease))) release_failed_ = true;
  // Cleared even after a failure, so a second Release does not unlock again; release_failed_ keeps
  // the failure.
  memo_held_ = false;
  // Stays kOk when no header lock was held.
  DbStatus status = kOk;
  if (header_held_) status = LockTableHeader(*table_, kLockRelease);
  if (header_held_ && StillHeld(status)) release_failed_ = true;
  header_held_ = false;
  return status;
}
