#pragma once
// The station-presence byte of the call table. Every dorven in network mode (/N) holds
// it shared for its whole run; a dorven without /N, which takes no lock around its
// stores, holds it exclusively, and d3pack, which replaces the table and its memo file,
// holds it exclusively too. So a pack never starts while a station works, no station
// starts while a pack runs, and a station without /N works alone or not at all. The
// byte lies at 2^31 in D3.DBF, beyond any record and clear of the header lock, and is
// taken through a descriptor of its own: the lock then outlives the close-and-reopen of
// the table after every store.
//
// A station without /N also holds the lone byte (2^31 + 2, clear of the lock
// self-test's probe byte) exclusively, taken before the presence byte: an exclusive
// holder of the presence byte without it is the packer.
#include <cstdint>
#include <string>

#include "platform/files.h"

class StationLock {
 public:
  static constexpr int64_t kPresenceOffset = int64_t{1} << 31;
  static constexpr int64_t kPresenceLength = 1;
  static constexpr int64_t kLoneOffset = (int64_t{1} << 31) + 2;
  static constexpr int64_t kLoneLength = 1;

  // Who holds the byte when a try was refused.
  enum class Holder {
    kNone,         // the try was not refused by a holder
    kPacker,       // the presence byte exclusively, without the lone byte
    kStations,     // the presence byte shared: stations in network mode
    kLoneStation,  // a station without /N
  };

  // The lock's opens go by `env` (none: the plain env), which must outlive it.
  explicit StationLock(const platform::FileEnv* env = nullptr) : env_(env) {}
  ~StationLock() { Release(); }
  StationLock(const StationLock&) = delete;
  StationLock& operator=(const StationLock&) = delete;

  // One try each, no waiting. False when the table cannot be opened (Status() is the
  // open's error) or another station holds the byte the other way (Status() is 33).
  bool HoldShared(const std::string& table_path);    // a station in network mode
  bool HoldAlone(const std::string& table_path);     // a station without /N: both bytes
  bool TryExclusive(const std::string& table_path);  // the packer
  // Lets go of the byte and closes the descriptor; nothing when nothing is held.
  void Release();

  bool Held() const { return file_.IsOpen(); }
  platform::IoStatus Status() const { return status_; }
  // The lock was refused because another station holds the byte.
  bool HeldElsewhere() const;
  Holder RefusedBy() const { return refused_by_; }

 private:
  bool Take(const std::string& table_path, bool shared);
  // Whether another open file holds `offset` so that a shared lock is refused: one
  // try on a descriptor of its own, let go of at once.
  bool SharedRefused(const std::string& table_path, int64_t offset);

  const platform::FileEnv* env_;
  platform::File file_;
  platform::File lone_file_;  // the lone byte of a station without /N
  Holder refused_by_ = Holder::kNone;
  platform::IoStatus status_ = 0;
};
