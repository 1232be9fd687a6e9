// The fake clock's rollover, the emulated tick count, the real clock's agreement
// with the C library and its coarse reading with its fine one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "platform/tick_counter.h"

namespace {

using platform::DosDate;
using platform::DosTime;
using platform::FakeClock;
using platform::TickCounter;

TEST(FakeClock, DateAndTimeRollOverMidnightTogether) {
  FakeClock clock({1999, 12, 31}, {23, 59, 59, 50});
  const int64_t before = clock.MonotonicMicros();
  clock.AdvanceMillis(600);
  EXPECT_EQ(clock.Today().year, 2000);
  EXPECT_EQ(clock.Today().month, 1);
  EXPECT_EQ(clock.Today().day, 1);
  EXPECT_EQ(clock.TimeOfDay().hour, 0);
  EXPECT_EQ(clock.TimeOfDay().second, 0);
  EXPECT_EQ(clock.TimeOfDay().hundredths, 10);
  EXPECT_EQ(clock.MonotonicMicros() - before, 600'000);
}

TEST(FakeClock, SetJumpsTheWallClockOnly) {
  FakeClock clock({2024, 2, 28}, {12, 0, 0, 0});
  const int64_t before = clock.MonotonicMicros();
  clock.Set({2024, 2, 29}, {8, 30, 0, 0});
  EXPECT_EQ(clock.Today().day, 29);
  EXPECT_EQ(clock.TimeOfDay().hour, 8);
  EXPECT_EQ(clock.MonotonicMicros(), before);
}

TEST(TickCounter, AdvancesAt1193180Over65536TicksASecond) {
  FakeClock clock({2024, 1, 1}, {0, 0, 0, 0});
  TickCounter ticks(clock);
  ticks.Set(0);
  EXPECT_EQ(ticks.Read(), 0u);
  clock.Advance(1'000'000);
  EXPECT_EQ(ticks.Read(), 18u);  // 18.2065 ticks a second, cut
  clock.Advance(9'000'000);
  EXPECT_EQ(ticks.Read(), 182u);
  clock.Advance(3600LL * 1'000'000 - 10'000'000);
  EXPECT_EQ(ticks.Read(), 65543u);  // one hour: 65543.33
}

TEST(TickCounter, WrapsToZeroAfterMidnight) {
  FakeClock clock({2024, 1, 1}, {23, 59, 0, 0});
  TickCounter ticks(clock);
  ticks.Set(platform::kTicksPerDay - 1);
  EXPECT_EQ(ticks.Read(), 1573039u);
  clock.Advance(60'000);  // a little more than one tick (54.9 ms)
  EXPECT_EQ(ticks.Read(), 0u);
  ticks.Set(platform::kTicksPerDay + 5);  // a count past midnight is taken mod a day
  EXPECT_EQ(ticks.Read(), 5u);
}

TEST(RealClock, AgreesWithTheCLibrary) {
  platform::RealClock clock;
  const std::time_t now = std::time(nullptr);
  const std::tm local = *std::localtime(&now);
  const DosDate today = clock.Today();
  const DosTime time = clock.TimeOfDay();
  if (local.tm_hour == 23 && local.tm_min == 59) GTEST_SKIP() << "too close to midnight to compare";
  EXPECT_EQ(today.year, local.tm_year + 1900);
  EXPECT_EQ(today.month, local.tm_mon + 1);
  EXPECT_EQ(today.day, local.tm_mday);
  EXPECT_LE(std::abs((time.hour * 60 + time.minute) - (local.tm_hour * 60 + local.tm_min)), 1);
  const int64_t a = clock.MonotonicMicros();
  const int64_t b = clock.MonotonicMicros();
  EXPECT_LE(a, b);
}

// The coarse clock is the fine one as last ticked: never ahead of it, and behind by
// one kernel tick at most (the bound is generous, for a loaded machine).
TEST(RealClock, CoarseMonotonicTrailsTheFineClockByATickAtMost) {
  platform::RealClock clock;
  for (int i = 0; i < 100; ++i) {
    const int64_t before = clock.MonotonicMicros();
    const int64_t coarse = clock.CoarseMonotonicMicros();
    const int64_t after = clock.MonotonicMicros();
    EXPECT_LE(coarse, after);
    EXPECT_GE(coarse, before - 100'000);
  }
}

}  // namespace
