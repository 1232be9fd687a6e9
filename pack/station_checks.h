#pragma once
// What keeps the pack and the stations apart, each a step before the pass or before the
// commit: the lock self-test, the stations file's heartbeats and the station lock.
#include <cstdint>
#include <span>
#include <vector>

#include "calls/call_store.h"
#include "calls/station_lock.h"
#include "pack/pack_paths.h"
#include "pack/pack_step.h"

// The lock self-test on both files of `store`, through its env, before the station
// lock's try.
PackOutcome CheckLocks(const CallStore& store);
// The stations file, before the station lock's try; `seen` gets it as last read.
PackOutcome NoStationBeating(const PackPaths& paths, std::vector<uint8_t>& seen);
// The stations file again, just before the commit, against what `seen` held.
PackOutcome NoStationSince(const PackPaths& paths, std::span<const uint8_t> seen);
// One try at the presence byte of D3.DBF, exclusively.
PackOutcome TakeStationLock(const PackPaths& paths, StationLock& lock);
