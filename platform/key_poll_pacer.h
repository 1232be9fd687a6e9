#pragma once
// How often a console asks the terminal whether keys came: a long scan asks before
// every record, and a system call each time would cost more than the record. The
// coarse clock paces it, so a key typed meanwhile waits a few milliseconds at most.
#include <cstdint>

#include "platform/clock.h"

namespace platform {

class KeyPollPacer {
 public:
  static constexpr int64_t kIntervalMicros = 1000;

  explicit KeyPollPacer(Clock& clock) : clock_(clock) {}
  // True when the terminal is to be asked now; the first ask always is.
  bool Due() {
    const int64_t now = clock_.CoarseMonotonicMicros();
    if (now - last_micros_ < kIntervalMicros) return false;
    last_micros_ = now;
    return true;
  }

 private:
  Clock& clock_;
  int64_t last_micros_ = INT64_MIN / 2;
};

}  // namespace platform
