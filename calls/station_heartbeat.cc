#include "calls/station_heartbeat.h"

#include <algorithm>

#include "platform/region_lock.h"

namespace {

int64_t SlotOffset(int slot) { return static_cast<int64_t>(slot) * kSlotSize; }

std::vector<uint8_t> ReadStations(const std::string& path, bool& ok) {
  std::vector<uint8_t> file;
  bool direct = false;
  ok = platform::ReadFreshly(path, kStationsFileSize, file, direct) == 0;
  return file;
}

// The host of the first slot that holds a beat in `now` other than its line in
// `before` (a station joined or beat between the reads); "?" when the line names none.
std::optional<std::string> ChangedSlotHost(std::span<const uint8_t> before, std::span<const uint8_t> now) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::span<const uint8_t> then = SlotOf(before, slot), line = SlotOf(now, slot);
    if (SlotIsFree(line) || std::equal(line.begin(), line.end(), then.begin(), then.end())) continue;
    const std::optional<Heartbeat> beat = DecodeSlot(line);
    return beat && !beat->host.empty() ? beat->host : std::string("?");
  }
  return std::nullopt;
}

}  // namespace

platform::IoStatus StationHeartbeat::Join(const std::string& path, const std::string& like_path) {
  Leave();
  path_ = path;
  if (platform::IoStatus made = platform::CreateFileIfMissing(path, like_path, FreeStationsFile())) return made;
  if (platform::IoStatus opened = lock_file_.Open(path)) return opened;
  bool read = false;
  const std::vector<uint8_t> file = ReadStations(path, read);
  // Free slots first; then those whose station is gone (their lock is free here).
  for (const bool want_free : {true, false}) {
    for (int slot = 0; slot < kSlotCount && slot_ < 0; ++slot) {
      if (SlotIsFree(SlotOf(file, slot)) != want_free) continue;
      if (lock_file_.TryLock(SlotOffset(slot), kSlotSize) == 0) slot_ = slot;
    }
  }
  if (slot_ < 0) {
    lock_file_.Close();
    return platform::kLockViolation;
  }
  beat_ = Heartbeat{slot_, platform::ProcessId(), 0, platform::RunToken(), platform::HostName()};
  watch_.emplace(slot_);
  WriteBeat();
  ReadAndCheck();
  last_beat_micros_ = clock_.MonotonicMicros();
  return 0;
}

void StationHeartbeat::WriteBeat() {
  ++beat_.counter;
  std::vector<uint8_t> line = EncodeSlot(beat_);
  // A beat that cannot be written is a beat missed: the others see this slot stand still.
  if (platform::WriteFreshly(path_, SlotOffset(slot_), line) == 0) written_ = std::move(line);
}

void StationHeartbeat::ReadAndCheck() {
  bool read = false;
  const std::vector<uint8_t> file = ReadStations(path_, read);
  if (!read) return;  // a read that failed tells nothing
  watch_->Observe(file, written_, [this](int slot) { return lock_file_.LockSeen(SlotOffset(slot), kSlotSize); });
}

void StationHeartbeat::BeatIfDue() {
  if (!Joined() || UntilNextBeat().count() > 0) return;
  last_beat_micros_ = clock_.MonotonicMicros();
  ReadAndCheck();
  WriteBeat();
}

std::chrono::milliseconds StationHeartbeat::UntilNextBeat() const {
  if (!Joined()) return kPeriod;
  const int64_t due = last_beat_micros_ + std::chrono::microseconds(kPeriod).count();
  const int64_t left = due - clock_.MonotonicMicros();
  return std::chrono::milliseconds(std::max<int64_t>(0, (left + 999) / 1000));
}

const std::optional<UnseenStation>& StationHeartbeat::Alarm() const {
  static const std::optional<UnseenStation> kNone;
  return watch_ ? watch_->Alarm() : kNone;
}

void StationHeartbeat::Leave() {
  if (!Joined()) return;
  // Only a slot still this station's own is blanked: one another station took over
  // stays as that station wrote it.
  bool read = false;
  const std::vector<uint8_t> file = ReadStations(path_, read);
  const std::span<const uint8_t> line = SlotOf(file, slot_);
  if (read && std::equal(line.begin(), line.end(), written_.begin(), written_.end())) {
    (void)platform::WriteFreshly(path_, SlotOffset(slot_), FreeSlot());
  }
  (void)lock_file_.Unlock(SlotOffset(slot_), kSlotSize);
  lock_file_.Close();
  slot_ = -1;
}

std::optional<std::string> RunningStationHost(const std::string& path,
                                              const std::function<void(std::chrono::milliseconds)>& wait,
                                              std::vector<uint8_t>* last_read) {
  bool read = false;
  std::vector<uint8_t> before = ReadStations(path, read);
  const auto seen = [&](std::optional<std::string> host) {
    if (last_read) *last_read = read ? before : std::vector<uint8_t>();
    return host;
  };
  if (!read) return seen(std::nullopt);  // no stations file: no station has run here
  bool any_beat = false;
  for (int slot = 0; slot < kSlotCount; ++slot) any_beat = any_beat || !SlotIsFree(SlotOf(before, slot));
  if (!any_beat) return seen(std::nullopt);
  for (int period = 0; period < 2; ++period) {
    wait(StationHeartbeat::kPeriod);
    std::vector<uint8_t> now = ReadStations(path, read);
    if (!read) continue;
    if (std::optional<std::string> host = ChangedSlotHost(before, now)) return seen(host);
    before = std::move(now);
  }
  read = true;  // `before` is the last read that succeeded
  return seen(std::nullopt);
}

std::optional<std::string> StationChangedSince(const std::string& path, std::span<const uint8_t> last_read) {
  bool read = false;
  const std::vector<uint8_t> now = ReadStations(path, read);
  if (!read) return std::nullopt;
  return ChangedSlotHost(last_read, now);
}
