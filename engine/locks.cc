// The lock primitive over the platform's region locks, and the table's header lock.
#include "engine/locks.h"
#include "engine/share_mode.h"

#include "engine/lock_wait.h"
#include "platform/region_lock.h"

DbStatus LockRegion(platform::File& file, uint8_t lock_mode, int64_t offset, int64_t length) {
  platform::IoStatus answer = 0;
  switch (lock_mode) {
    case LockWait:
      // Polled, never a sleep in the kernel: a station that hangs holding the region
      // must not freeze this one beyond its operator's patience.
      answer = static_cast<platform::IoStatus>(WaitPatiently([&] { return platform::LockBytes(file, offset, length, false); },
                                                             platform::kLockViolation));
      break;
    case LockTry:
      answer = platform::LockBytes(file, offset, length, false);
      break;
    case LockRelease:
      answer = platform::UnlockBytes(file, offset, length);
      break;
    case LockTest:
      answer = platform::LockBytes(file, offset, length, false);
      if (answer == 0) answer = platform::UnlockBytes(file, offset, length);
      // Held by another program, or nobody holds it (any other answer counts as free).
      return answer == platform::kLockViolation ? kLockHeld : kLockFree;
    default:
      return kBadLockMode;
  }
  return answer == 0 ? kOk : kLockHeld;
}

DbStatus LockTableHeader(TableHandle& table, uint8_t lock_mode) {
  if ((table.ShareMode & kSharedModes) == 0) return kLockNotApplicable;
  const bool held = (table.LockState & kHeaderLockBit) != 0;
  if (lock_mode == LockRelease && !held) return kUnlockWithoutLock;
  if ((lock_mode == LockWait || lock_mode == LockTry) && held) return kLockAlreadyHeld;
  if (lock_mode == LockRelease) table.LockState &= static_cast<uint8_t>(~kHeaderLockBit);
  if ((table.LockState & kHeaderLockBit) != 0) return kLockTestWhileHeld;
  const DbStatus answer = LockRegion(table.File, lock_mode, kHeaderLockOffset, kHeaderLockLength);
  if (answer != kOk) return answer;
  if (lock_mode == LockWait || lock_mode == LockTry) table.LockState |= kHeaderLockBit;
  return kOk;
}
