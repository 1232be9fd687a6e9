#pragma once
// This station among the others on the call files: the table's presence byte, held for
// the whole run, and its slot of the stations file with the heartbeat. Where the locks
// stay on each machine the beats are all the stations see of each other, so the gate of
// the stores is here too: once a station is seen that holds no lock this machine sees,
// no store is made and row 24 says so.
#include <chrono>
#include <optional>

#include "calls/station_heartbeat.h"
#include "calls/station_lock.h"
#include "calls/store_outcome.h"
#include "platform/files.h"
#include "screen/colour_scheme.h"
#include "screen/screen_routines.h"
#include "toolkit/toolkit.h"

class StationPresence {
 public:
  // The lock's files go by `env` (none: the process's default), which must outlive it.
  StationPresence(Toolkit& toolkit, ScreenRoutines& routines, const ColourScheme& scheme,
                  const platform::FileEnv* env = nullptr);
  StationPresence(const StationPresence&) = delete;
  StationPresence& operator=(const StationPresence&) = delete;

  StationLock& Lock() { return lock_; }
  StationHeartbeat& Heartbeat() { return heartbeat_; }

  // The heartbeat's turn at a key wait: how long until the next beat is due.
  std::chrono::milliseconds Beat();
  // The gate of the store: none while stores may be made.
  std::optional<StepFailure> StoresAllowed();

 private:
  Toolkit& tk_;
  ScreenRoutines& routines_;
  const ColourScheme& scheme_;
  StationLock lock_;                   // the table's presence byte (shared with /N)
  StationHeartbeat heartbeat_;         // this station's slot of the stations file
  bool stores_stopped_shown_ = false;  // the box of the stopped stores has been shown
};
