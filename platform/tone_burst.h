#pragma once
// Where no speaker can be driven, tones become the terminal bell: a burst of tones,
// each starting within kBurstGapMicros of the previous tone's start or stop, rings
// it once, so a sweep of seventeen short tones is one bell and not seventeen.
#include <cstdint>

namespace platform {

class ToneBurst {
 public:
  static constexpr int64_t kBurstGapMicros = 200'000;

  // A tone starts at `now`: true when it begins a new burst (ring the bell).
  bool StartsBurst(int64_t now_micros) {
    const bool starts = !heard_ || now_micros - last_micros_ >= kBurstGapMicros;
    Note(now_micros);
    return starts;
  }
  void NoteStop(int64_t now_micros) { Note(now_micros); }

 private:
  void Note(int64_t now_micros) {
    heard_ = true;
    last_micros_ = now_micros;
  }
  bool heard_ = false;
  int64_t last_micros_ = 0;
};

}  // namespace platform
