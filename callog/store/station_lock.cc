#include "callog/store/station_lock.h"

#include <utility>

#include "platform/region_lock.h"

bool StationLock::HoldShared(const std::string& table_path) { return Take(table_path, true); }

bool StationLock::TryExclusive(const std::string& table_path) { return Take(table_path, false); }

bool StationLock::HeldElsewhere() const { return status_ == platform::kLockViolation; }

bool StationLock::Take(const std::string& table_path, bool shared) {
  Release();
  platform::File file;
  status_ = platform::OpenFile(table_path, file);
  if (status_ != 0) return false;
  status_ = shared ? platform::LockBytesShared(file, kPresenceOffset, kPresenceLength, false)
                   : platform::LockBytes(file, kPresenceOffset, kPresenceLength, false);
  // A refused lock leaves nothing behind: `file` closes as it goes.
  if (status_ != 0) return false;
  file_ = std::move(file);
  return true;
}

void StationLock::Release() {
  if (!file_.IsOpen()) return;
  // Closing the descriptor drops the lock even when the unlock fails.
  (void)platform::UnlockBytes(file_, kPresenceOffset, kPresenceLength);
  (void)platform::CloseFile(file_);
  file_ = platform::File();
}
