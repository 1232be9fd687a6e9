#pragma once
// The rules by which a station, from what it reads in the stations file, knows that the
// locks here are not shared with some other station: reading alone, no clock compared.
//
// - Another slot whose line changed since the last read, and again at the read after,
//   while this machine could see no lock on it either time: a station writes there
//   without a lock this machine sees. A station takes its slot's lock before its first
//   beat, so where locks are shared a beat is never seen without it; a station that was
//   killed leaves its line as it was, and a line that does not change counts for
//   nothing (two reads in a row keep the loss of one writer from counting).
// - This station's own slot holding anything but what it last wrote there: another
//   station took the slot while this one held its lock.
// A free line (a station that ended cleanly) is no beat.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calls/stations_file.h"

// The station that holds no lock this machine can see.
struct UnseenStation {
  uint32_t pid = 0;
  std::string host;  // "?" when its line says none
  bool operator==(const UnseenStation&) const = default;
};

class HeartbeatWatch {
 public:
  static constexpr int kUnseenBeatsForAlarm = 2;
  // A station that starts has read the file this often before its first store, so a
  // station already beating has been seen twice.
  static constexpr int kReadsForFullCheck = kUnseenBeatsForAlarm + 1;

  explicit HeartbeatWatch(int own_slot) : own_slot_(own_slot), last_(kSlotCount), unseen_(kSlotCount, 0) {}

  // One read of the whole file. `own_written` is what this station last wrote to its
  // slot; `lock_seen(slot)` answers whether this machine sees a lock on that slot (it is
  // asked only of slots that changed).
  void Observe(std::span<const uint8_t> file, std::span<const uint8_t> own_written,
               const std::function<bool(int slot)>& lock_seen);

  bool FullCheckDone() const { return reads_ >= kReadsForFullCheck; }
  // Once found, for the rest of the run.
  const std::optional<UnseenStation>& Alarm() const { return alarm_; }

 private:
  void Raise(std::span<const uint8_t> slot);

  int own_slot_;
  int reads_ = 0;
  std::vector<std::vector<uint8_t>> last_;  // each slot as last read; empty before the first read
  std::vector<int> unseen_;                 // changes in a row seen without a lock
  std::optional<UnseenStation> alarm_;
};
