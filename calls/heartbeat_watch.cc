/*
 * Compares each read of the stations file with the one before it, slot by slot, and sets an alarm
 * that stays. Observe keeps the previous lines and the counts; Raise decodes the offending line.
 */
#include "calls/heartbeat_watch.h"

#include <algorithm>

void HeartbeatWatch::Raise(std::span<const uint8_t> slot) {
  // The first station found is kept.
  if (alarm_) return;
  UnseenStation station;
  station.host = "?";
  if (const std::optional<Heartbeat> beat = DecodeSlot(slot)) {
    station.pid = beat->pid;
    if (!beat->host.empty()) station.host = beat->host;
  }
  alarm_ = station;
}

void HeartbeatWatch::Observe(std::span<const uint8_t> file, std::span<const uint8_t> own_written,
                             const std::function<bool(int slot)>& lock_seen) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::span<const uint8_t> line = SlotOf(file, slot);
    if (slot == own_slot_) {
      if (!own_written.empty() && !std::equal(line.begin(), line.end(), own_written.begin(), own_written.end())) {
        Raise(line);
      }
      continue;
    }
    std::vector<uint8_t>& last = last_[slot];
    const bool changed = !last.empty() && !std::equal(line.begin(), line.end(), last.begin(), last.end());
    if (changed && !SlotIsFree(line) && !lock_seen(slot)) {
      // Read 1 only fills last_; unlocked changes at reads 2 and 3 bring the count to 2 and raise.
      // A read without one starts it again from 0.
      if (++unseen_[slot] >= kUnseenBeatsForAlarm) Raise(line);
    } else {
      unseen_[slot] = 0;
    }
    last.assign(line.begin(), line.end());
  }
  ++reads_;
}
