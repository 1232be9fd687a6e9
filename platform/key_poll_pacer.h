#pragma once
// How often a console asks the terminal whether keys came: a long scan asks before
// every record, and a system call each time would cost more than the record. The
// coarse clock paces it, so a key typed meanwhile waits a few milliseconds at most;
// and even that clock is read only every few asks, as a read costs about as much as
// matching a record (a key waits a few records more, well under a microsecond).
#include <cstdint>

#include "platform/clock.h"

namespace platform {

class KeyPollPacer {
 public:
  static constexpr int64_t kIntervalMicros = 1000;
  static constexpr int kAsksPerClockRead = 16;

  explicit KeyPollPacer(Clock& clock) : clock_(clock) {}
  // True when the terminal is to be asked now; the first ask always is.
  bool Due() {
    if (++asks_ < kAsksPerClockRead) return false;
    asks_ = 0;
    const int64_t now = clock_.CoarseMonotonicMicros();
    if (now - last_micros_ < kIntervalMicros) return false;
    last_micros_ = now;
    return true;
  }

 private:
  Clock& clock_;
  int64_t last_micros_ = INT64_MIN / 2;
  int asks_ = kAsksPerClockRead - 1;  // the first ask reads the clock
};

}  // namespace platform
