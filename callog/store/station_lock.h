#pragma once
// The station-presence byte of the call table. Every dorven holds it shared for its
// whole run; d3pack, which replaces the table and its memo file, holds it exclusively.
// So a pack never starts while a station works, and no station starts while a pack
// runs. The byte lies at 2^31 in D3.DBF, beyond any record and clear of the header
// lock, and is taken through a descriptor of its own: the lock then outlives the
// close-and-reopen of the table after every store.
#include <cstdint>
#include <string>

#include "platform/files.h"

class StationLock {
 public:
  static constexpr int64_t kPresenceOffset = int64_t{1} << 31;
  static constexpr int64_t kPresenceLength = 1;

  StationLock() = default;
  ~StationLock() { Release(); }
  StationLock(const StationLock&) = delete;
  StationLock& operator=(const StationLock&) = delete;

  // One try each, no waiting. False when the table cannot be opened (Status() is the
  // open's error) or another station holds the byte the other way (Status() is 33).
  bool HoldShared(const std::string& table_path);
  bool TryExclusive(const std::string& table_path);
  // Lets go of the byte and closes the descriptor; nothing when nothing is held.
  void Release();

  bool Held() const { return file_.IsOpen(); }
  platform::IoStatus Status() const { return status_; }
  // The lock was refused because another station holds the byte.
  bool HeldElsewhere() const;

 private:
  bool Take(const std::string& table_path, bool shared);

  platform::File file_;
  platform::IoStatus status_ = 0;
};
