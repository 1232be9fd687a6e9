#include "calls/station_lock.h"

#include <utility>

#include "platform/region_lock.h"

bool StationLock::HoldShared(const std::string& table_path) {
  Release();
  if (Take(table_path, true)) return true;
  // An exclusive holder: a station without /N holds the lone byte too.
  if (HeldElsewhere()) refused_by_ = SharedRefused(table_path, kLoneOffset) ? Holder::kLoneStation : Holder::kPacker;
  return false;
}

// The lone byte first: two stations without /N meet there, and a presence byte held
// exclusively without it is the packer's.
bool StationLock::HoldAlone(const std::string& table_path) {
  Release();
  platform::File lone;
  status_ = platform::OpenFile(table_path, lone, env_);
  if (status_ != 0) return false;
  status_ = platform::LockBytes(lone, kLoneOffset, kLoneLength, false);
  if (status_ != 0) {
    if (HeldElsewhere()) refused_by_ = Holder::kLoneStation;
    return false;
  }
  if (!Take(table_path, false)) {
    if (HeldElsewhere()) refused_by_ = SharedRefused(table_path, kPresenceOffset) ? Holder::kPacker : Holder::kStations;
    return false;  // `lone` closes as it goes, and its lock with it
  }
  lone_file_ = std::move(lone);
  return true;
}

bool StationLock::TryExclusive(const std::string& table_path) {
  Release();
  return Take(table_path, false);
}

bool StationLock::HeldElsewhere() const { return status_ == platform::kLockViolation; }

bool StationLock::SharedRefused(const std::string& table_path, int64_t offset) {
  platform::File probe;
  if (platform::OpenFile(table_path, probe, env_) != 0) return false;
  return platform::LockBytesShared(probe, offset, 1, false) == platform::kLockViolation;  // the close lets go
}

bool StationLock::Take(const std::string& table_path, bool shared) {
  platform::File file;
  status_ = platform::OpenFile(table_path, file, env_);
  if (status_ != 0) return false;
  status_ = shared ? platform::LockBytesShared(file, kPresenceOffset, kPresenceLength, false)
                   : platform::LockBytes(file, kPresenceOffset, kPresenceLength, false);
  // A refused lock leaves nothing behind: `file` closes as it goes.
  if (status_ != 0) return false;
  file_ = std::move(file);
  return true;
}

void StationLock::Release() {
  refused_by_ = Holder::kNone;
  if (lone_file_.IsOpen()) {
    (void)platform::UnlockBytes(lone_file_, kLoneOffset, kLoneLength);
    (void)platform::CloseFile(lone_file_);
    lone_file_ = platform::File();
  }
  if (!file_.IsOpen()) return;
  // Closing the descriptor drops the lock even when the unlock fails.
  (void)platform::UnlockBytes(file_, kPresenceOffset, kPresenceLength);
  (void)platform::CloseFile(file_);
  file_ = platform::File();
}
