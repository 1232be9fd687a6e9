// The loads' reads under the lock of the file they read.
#include "calls/locked_read.h"

#include "calls/region_locks.h"

std::optional<StepFailure> ReadLocked(CallFilePair& files, const LockPatience& patience, ReadLock lock,
                                      StoreStep read_step, const std::function<DbStatus()>& read) {
  RegionLocks locks(files.Memo(), files.Table(), &patience);
  if (files.Files().network) {
    const DbStatus lock_status = lock == ReadLock::kMemo ? locks.TakeMemo() : locks.TakeHeader();
    // An operator who gave up the wait sees the read fail; a lock the platform refused is a step of its own.
    if (lock_status != kOk) return StepFailure{locks.GaveUp() ? read_step : StoreStep::kLockToRead, lock_status};
  }
  const DbStatus read_status = read();
  const DbStatus release_status = locks.Release();
  if (locks.ReleaseFailed()) files.Drop();
  if (read_status != kOk) return StepFailure{read_step, read_status};
  // A record read whose header lock could not be let go of has failed; a memo read has not.
  if (release_status != kOk && lock == ReadLock::kHeader) return StepFailure{StoreStep::kReleaseToRead, release_status};
  return std::nullopt;
}

std::optional<StepFailure> ReadUnderHeaderLock(CallFilePair& files, const LockPatience& patience,
                                               const std::function<DbStatus()>& read) {
  files.ReopenClosed(patience);
  if (!files.Table()) return StepFailure{StoreStep::kReadRecord, kTableNotOpen};
  return ReadLocked(files, patience, ReadLock::kHeader, StoreStep::kReadRecord, read);
}
