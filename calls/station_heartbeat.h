#pragma once
// A station's side of the stations file (stations_file.h): it takes a free slot, holds
// its lock for the whole run, and about once a second reads the whole file (anew,
// past the caches where it can) and writes its next heartbeat. What it reads goes
// through HeartbeatWatch: a station another machine runs without this machine seeing
// its lock stops this one's stores. Time is the clock's: beats come when the caller
// asks, once a period has passed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calls/heartbeat_watch.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/stations_file_io.h"

class StationHeartbeat {
 public:
  static constexpr std::chrono::milliseconds kPeriod{1000};

  explicit StationHeartbeat(platform::Clock& clock) : clock_(clock) {}
  ~StationHeartbeat() { Leave(); }
  StationHeartbeat(const StationHeartbeat&) = delete;
  StationHeartbeat& operator=(const StationHeartbeat&) = delete;

  // Makes the stations file at `path` when it is missing (with the mode of the file at
  // `like_path`), takes the first free slot whose lock it gets (a slot left by a killed
  // station when none is free), writes the first beat and reads the file once. 0, the
  // error, or 33 when every slot's lock is held.
  platform::IoStatus Join(const std::string& path, const std::string& like_path);
  bool Joined() const { return slot_ >= 0; }
  int Slot() const { return slot_; }
  const std::string& Path() const { return path_; }

  // The read, the check and the next beat, when a period has passed since the last;
  // nothing before Join.
  void BeatIfDue();
  // How long until the next beat is due (0 when it is due now; a period when not joined).
  std::chrono::milliseconds UntilNextBeat() const;
  // Enough reads to have seen a station already running: a store waits for it. True
  // when not joined.
  bool FullCheckDone() const { return !watch_ || watch_->FullCheckDone(); }
  const std::optional<UnseenStation>& Alarm() const;

  // Frees the slot (blanks written, the lock let go of); nothing when not joined.
  void Leave();

 private:
  void ReadAndCheck();
  void WriteBeat();

  platform::Clock& clock_;
  std::string path_;
  platform::SlotLockFile lock_file_;
  int slot_ = -1;
  Heartbeat beat_;
  std::vector<uint8_t> written_;  // the slot's line as last written
  std::optional<HeartbeatWatch> watch_;
  int64_t last_beat_micros_ = 0;
};

// The packer's look: reads the stations file, and when any slot holds a heartbeat,
// waits two periods through `wait` reading it after each. The host of the first
// station whose heartbeat advanced meanwhile, wherever its lock is; nothing when none
// did or the file is missing. `last_read`, when given, gets the file as the look last
// read it (empty when it could not be read at all), for StationChangedSince.
std::optional<std::string> RunningStationHost(const std::string& path,
                                              const std::function<void(std::chrono::milliseconds)>& wait,
                                              std::vector<uint8_t>* last_read = nullptr);

// The packer's look again, just before its commit: one read. The host of the first
// slot that holds a beat other than its line in `last_read` (a station joined or beat
// since); nothing when none does or the file cannot be read.
std::optional<std::string> StationChangedSince(const std::string& path, std::span<const uint8_t> last_read);
