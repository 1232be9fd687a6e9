#include "pack/station_checks.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "calls/lock_refusal.h"
#include "calls/station_heartbeat.h"
#include "calls/stations_file.h"
#include "pack/pack_texts.h"
#include "platform/region_lock.h"

namespace {

PackOutcome RefuseForStation(const PackPaths& paths, PackStep step, const std::string& host) {
  return StepRefused(step, platform::kLockViolation, paths.Of(kTableName),
                     "a station on " + host + " is running; pack refused");
}

}  // namespace

PackOutcome CheckLocks(const CallStore& store) {
  // The station lock is what keeps the pack and the stations apart: where locks do not
  // exclude, its answer would mean nothing.
  if (CallFileLocksExclude(store.Files(), store.Env())) return {};
  return StepRefused(PackStep::kLockTest, kLocksNotEnforced, "", LocksRefusedReason(store.Files(), kPackRefused));
}

// Where the locks stay on each machine, a station elsewhere holds a presence byte the
// packer cannot see; its heartbeat it sees. Stations free their slot when they end,
// so the wait is made only where some slot holds a beat.
PackOutcome NoStationBeating(const PackPaths& paths, std::vector<uint8_t>& seen) {
  // A real wait: without a terminal the console keeps no pauses.
  const std::optional<std::string> host = RunningStationHost(
      paths.Of(kStationsFileName), [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); }, &seen);
  if (!host) return {};
  return RefuseForStation(paths, PackStep::kStationsBeating, *host);
}

// A station started on a machine that cannot see the packer's station lock opens the
// old pair; the renames would leave its stores in files renamed away. It joins the
// stations file first, so one read before the commit finds it (or a beat of one the
// first look missed), and the pack gives up with the old pair as it was.
PackOutcome NoStationSince(const PackPaths& paths, std::span<const uint8_t> seen) {
  const std::optional<std::string> host = StationChangedSince(paths.Of(kStationsFileName), seen);
  if (!host) return {};
  return RefuseForStation(paths, PackStep::kStationsSince, *host);
}

PackOutcome TakeStationLock(const PackPaths& paths, StationLock& lock) {
  // One try: a station at work keeps the pack out, and while the pack holds the byte
  // no station starts.
  if (lock.TryExclusive(paths.Of(kTableName))) return {};
  if (lock.HeldElsewhere()) {
    return StepRefused(PackStep::kStationLockHeld, lock.Status(), paths.Of(kTableName), kInUseByStation);
  }
  return StepFailed(PackStep::kStationLock, lock.Status(), paths);
}
