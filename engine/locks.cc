// The lock primitive over the platform's region locks, and the table's header lock.
#include "engine/locks.h"
#include "engine/share_mode.h"

#include "engine/lock_wait.h"
#include "platform/region_lock.h"

namespace {
// A file opened for reading only cannot hold an exclusive lock: it takes the shared one,
// which still excludes the writers' exclusive locks, and readers like it share it.
platform::IoStatus TakeBytes(platform::File& file, int64_t offset, int64_t length) {
  return file.ReadOnly() ? platform::LockBytesShared(file, offset, length, false)
                         : platform::LockBytes(file, offset, length, false);
}
}  // namespace

DbStatus LockRegion(platform::File& file, uint8_t lock_mode, int64_t offset, int64_t length,
                    const LockPatience* patience) {
  platform::IoStatus answer = 0;
  switch (lock_mode) {
    case kLockWait:
      // Polled, never a sleep in the kernel: a station that hangs holding the region
      // must not freeze this one beyond its operator's patience.
      answer = static_cast<platform::IoStatus>(
          WaitPatiently([&] { return TakeBytes(file, offset, length); }, platform::kLockViolation, patience));
      break;
    case kLockTry: answer = TakeBytes(file, offset, length); break;
    case kLockRelease: answer = platform::UnlockBytes(file, offset, length); break;
    case kLockTest:
      answer = TakeBytes(file, offset, length);
      if (answer == 0) answer = platform::UnlockBytes(file, offset, length);
      // Held by another program, or nobody holds it (any other answer counts as free).
      return answer == platform::kLockViolation ? kLockHeld : kLockFree;
    default: return kBadLockMode;
  }
  return answer == 0 ? kOk : kLockHeld;
}

DbStatus LockTableHeader(TableHandle& table, uint8_t lock_mode, const LockPatience* patience) {
  if ((table.share_mode & kSharedModes) == 0) return kLockNotApplicable;
  const bool held = (table.lock_state & kHeaderLockBit) != 0;
  if (lock_mode == kLockRelease && !held) return kUnlockWithoutLock;
  if ((lock_mode == kLockWait || lock_mode == kLockTry) && held) return kLockAlreadyHeld;
  if (lock_mode == kLockRelease) table.lock_state &= static_cast<uint8_t>(~kHeaderLockBit);
  if ((table.lock_state & kHeaderLockBit) != 0) return kLockTestWhileHeld;
  const DbStatus answer = LockRegion(table.file, lock_mode, kHeaderLockOffset, kHeaderLockLength, patience);
  if (answer != kOk) return answer;
  if (lock_mode == kLockWait || lock_mode == kLockTry) table.lock_state |= kHeaderLockBit;
  return kOk;
}
