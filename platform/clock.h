#pragma once
// Time as an input: the DOS time of day and date, and a monotonic clock for the tick
// count, pauses and the ESC-key timeout. The real clock uses the standard clock calls
// only (so time-faking tools work on the real binary); tests use FakeClock.
#include <cstdint>

namespace platform {

struct DosTime {
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};
struct DosDate {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DosTime TimeOfDay() = 0;  // local time
  virtual DosDate Today() = 0;      // local date
  virtual int64_t MonotonicMicros() = 0;
  // The monotonic clock as the kernel last ticked it: a few milliseconds behind, but
  // cheap enough to read once per record of a scan.
  virtual int64_t CoarseMonotonicMicros() { return MonotonicMicros(); }
};

class RealClock final : public Clock {
 public:
  DosTime TimeOfDay() override;
  DosDate Today() override;
  int64_t MonotonicMicros() override;
  int64_t CoarseMonotonicMicros() override;
};

// Starts at a given local date and time; only Advance moves it (date and time of day
// roll over midnight together with the monotonic clock).
class FakeClock final : public Clock {
 public:
  FakeClock(DosDate date, DosTime time);
  void Advance(int64_t micros);
  void AdvanceMillis(int64_t millis) { Advance(millis * 1000); }
  void Set(DosDate date, DosTime time);  // jumps the wall clock; monotonic keeps going
  DosTime TimeOfDay() override;
  DosDate Today() override;
  int64_t MonotonicMicros() override { return monotonic_; }

 private:
  int64_t day_number_ = 0;  // days since 1 January 1600
  int64_t micros_of_day_ = 0;
  int64_t monotonic_ = 1'000'000;
};

}  // namespace platform
