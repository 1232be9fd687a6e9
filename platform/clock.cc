/*
 * Answers the time of day, the date and a monotonic microsecond count, either from the system
 * clocks or from counters moved by hand. The real side reads the system afresh on each call, so a
 * date and a time asked for separately can fall on either side of midnight. The fake side keeps a
 * day number, the microseconds into that day and a monotonic count: Set replaces the first two,
 * Advance moves all three, and the getters split them back into fields.
 */
#include "platform/clock.h"

#include <time.h>

#include "platform/calendar.h"

namespace platform {
namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

struct LocalNow {
  struct tm fields {};
  long nanoseconds = 0;
};

LocalNow ReadLocalNow() {
  LocalNow now;
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &now.fields);
  now.nanoseconds = ts.tv_nsec;
  return now;
}

}  // namespace

DosTime RealClock::TimeOfDay() {
  const LocalNow now = ReadLocalNow();
  DosTime time;
  time.hour = static_cast<uint8_t>(now.fields.tm_hour);
  time.minute = static_cast<uint8_t>(now.fields.tm_min);
  // A leap second reads as 59, as DOS never shows 60.
  time.second = static_cast<uint8_t>(now.fields.tm_sec > 59 ? 59 : now.fields.tm_sec);
  // A hundredth is 10,000,000 ns, so the largest remainder, 999,999,999 ns, gives 99 and the field
  // stays within 0..99.
  time.hundredths = static_cast<uint8_t>(now.nanoseconds / 10'000'000);
  return time;
}

DosDate RealClock::Today() {
  const LocalNow now = ReadLocalNow();
  DosDate date;
  date.year = static_cast<uint16_t>(now.fields.tm_year + 1900);
  date.month = static_cast<uint8_t>(now.fields.tm_mon + 1);
  date.day = static_cast<uint8_t>(now.fields.tm_mday);
  return date;
}

int64_t RealClock::MonotonicMicros() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kMicrosPerSecond + ts.tv_nsec / 1000;
}

int64_t RealClock::CoarseMonotonicMicros() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kMicrosPerSecond + ts.tv_nsec / 1000;
}

FakeClock::FakeClock(DosDate date, DosTime time) { Set(date, time); }

void FakeClock::Set(DosDate date, DosTime time) {
  day_number_ = DaysFrom1600(date.year, date.month, date.day);
  micros_of_day_ =
      ((time.hour * 60 + time.minute) * 60 + time.second) * kMicrosPerSecond + time.hundredths * int64_t{10'000};
}

void FakeClock::Advance(int64_t micros) {
  if (micros < 0) micros = 0;  // time only moves forward
  monotonic_ += micros;
  micros_of_day_ += micros;
  // Whole days carry into the day number before the remainder is taken. From 23:59:59
  // (86,399,000,000) an advance of 2,000,000 gives 86,401,000,000: one day more and 1,000,000
  // left, which is 00:00:01.
  day_number_ += micros_of_day_ / kMicrosPerDay;
  micros_of_day_ %= kMicrosPerDay;
}

DosTime FakeClock::TimeOfDay() {
  const int64_t seconds = micros_of_day_ / kMicrosPerSecond;
  DosTime time;
  time.hour = static_cast<uint8_t>(seconds / 3600);
  time.minute = static_cast<uint8_t>(seconds / 60 % 60);
  time.second = static_cast<uint8_t>(seconds % 60);
  time.hundredths = static_cast<uint8_t>(micros_of_day_ % kMicrosPerSecond / 10'000);
  return time;
}

DosDate FakeClock::Today() {
  const CivilDate civil = DateOfDay(day_number_);
  DosDate date;
  date.year = static_cast<uint16_t>(civil.year);
  date.month = static_cast<uint8_t>(civil.month);
  date.day = static_cast<uint8_t>(civil.day);
  return date;
}

}  // namespace platform
