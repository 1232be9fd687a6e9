// The clock and the call timer: the tick arithmetic, what row 2 shows, and the key wait
// that sleeps between the seconds instead of spinning.
#include <gtest/gtest.h>

#include "callog_fixture.h"

namespace callog_test {
namespace {

struct TickCase {
  uint32_t ticks;
  HourMinSec shown;
};

class TickClock : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickClock, ReadsTheTimeOfDay) {
  Station station("", Day(1994, 3, 7), At(0, 0));
  station.program.Clock().Ticks().Set(GetParam().ticks);
  EXPECT_EQ(station.program.Clock().ReadTickClock(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(EdgeTicks, TickClock,
                         ::testing::Values(TickCase{0, {0, 0, 0}}, TickCase{18, {0, 0, 0}},  // 98 hundredths
                                           TickCase{19, {0, 0, 1}}, TickCase{1573039, {23, 59, 59}},
                                           TickCase{65543, {0, 59, 59}}, TickCase{65544, {1, 0, 0}}));

struct SyncCase {
  platform::DosTime time;
  uint32_t ticks;
};

class TickSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(TickSync, SetsTheCountFromTheTimeOfDay) {
  Station station("", Day(1994, 3, 7), GetParam().time);
  station.program.Clock().SyncTickCount();
  EXPECT_EQ(station.program.Clock().Ticks().Read(), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Times, TickSync,
                         ::testing::Values(SyncCase{{0, 0, 0, 0}, 0}, SyncCase{{23, 59, 59, 99}, 1573039},
                                           SyncCase{{1, 0, 0, 0}, 65543}, SyncCase{{0, 0, 1, 0}, 18}));

TEST(TimeLine, ShowsTheTwelveHourClockAndNoCall) {
  Station station("", Day(1994, 3, 7), platform::DosTime{13, 5, 9, 50});
  ClockFace no_call;
  no_call.time_line = ClockFace::kNoCallTimed;
  station.program.Clock().Show(no_call);
  EXPECT_EQ(station.toolkit.screen.Memory().RowText(2).substr(9, 69),
            "01/01/80" + std::string(3, ' ') + "00:00" + std::string(8, ' ') + "01/01/80" + std::string(3, ' ') +
                "00:00" + std::string(7, ' ') + "00:00" + std::string(9, ' ') + "01:05:09");
}

// Row 2 after a call timed from `start` for `length` on 03/07/94: T starts it, ESC parks
// it, ESC and Y at the main menu end the program.
std::string TimeLineOfATimedCall(platform::DosTime start, std::chrono::microseconds length) {
  DataDir dir;
  Station station(dir.path(), Day(1994, 3, 7), start);
  station.Open();
  station.Type("t");
  station.Wait(length);
  station.Key(kKeyEsc);
  station.QuitLosingParked();
  station.program.MainLoop();
  std::string row = station.toolkit.screen.Memory().RowText(2);
  station.Close();
  return row;
}

TEST(CallTimer, CountsAcrossMidnight) {
  Station station("", Day(1994, 3, 8), At(0, 10, 5));
  station.program.Clock().Show(ClockFace::Timed(DayNumber(1994, 3, 7), SecondsOf(23, 50, 0)));
  EXPECT_EQ(station.toolkit.screen.Memory().RowText(2).substr(56, 5), "00:20");
}

// Row 2 of a timed call on the twelve-hour clock: its start, its stop and elapsed
// time, and the clock, also when the call runs past midnight into the next date.
struct TimedCallCase {
  std::string name;
  platform::DosTime start;
  std::chrono::microseconds length;
  std::string start_date, start_time, stop_date, stop_time, elapsed;
  std::string clock;  // the time of day at the end of row 2; not looked at when empty
};
void PrintTo(const TimedCallCase& c, std::ostream* out) { *out << c.name; }

class TimedCallLine : public ::testing::TestWithParam<TimedCallCase> {};

TEST_P(TimedCallLine, ShowsStartStopAndElapsedTime) {
  const TimedCallCase& c = GetParam();
  const std::string row = TimeLineOfATimedCall(c.start, c.length);
  EXPECT_EQ(row.substr(9, 8), c.start_date);
  EXPECT_EQ(row.substr(20, 5), c.start_time);
  EXPECT_EQ(row.substr(33, 8), c.stop_date);
  EXPECT_EQ(row.substr(44, 5), c.stop_time);
  EXPECT_EQ(row.substr(56, 5), c.elapsed);
  if (!c.clock.empty()) {
    EXPECT_EQ(row.substr(70, 8), c.clock);
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, TimedCallLine,
                         ::testing::Values(TimedCallCase{"AfterMidnightOnTheTwelveHourClock",
                                                         platform::DosTime{0, 30, 5, 0}, seconds(70), "03/07/94",
                                                         "12:30", "03/07/94", "12:31", "00:01", ""},
                                           TimedCallCase{"PastMidnightIntoTheNextDate", platform::DosTime{23, 50, 5, 0},
                                                         minutes(20) + std::chrono::milliseconds(500), "03/07/94",
                                                         "11:50", "03/08/94", "12:10", "00:20", "12:10:05"}),
                         [](const ::testing::TestParamInfo<TimedCallCase>& info) { return info.param.name; });

// The store waits for no key and draws nothing while it works: the clock's seconds
// pass on the script, and the key typed meanwhile is still there after it.
TEST(KeyWait, TheStoreNeitherTakesKeysNorTouchesTheScreen) {
  DataDir dir;
  Station station(dir.path(), Day(1994, 3, 7), platform::DosTime{9, 0, 0, 50});
  station.Open();
  CallEntry entry;
  entry.values[kCallerField] = "Caller";
  entry.memo = EmptyMemo();
  station.Wait(seconds(3));
  station.Type("x");
  const platform::ScreenMemory before = station.toolkit.screen.Memory();
  EXPECT_EQ(station.program.Store().Append(entry).kind, StoreOutcome::kStored);
  EXPECT_EQ(station.toolkit.screen.Memory(), before);
  EXPECT_EQ(KeyChar(station.program.Clock().WaitKey(ClockFace{})), 'x');
  station.Close();
}

TEST(KeyWait, SleepsUntilTheNextSecondAndShowsItOnTime) {
  Station station("", Day(1994, 3, 7), platform::DosTime{9, 0, 0, 50});
  station.Wait(std::chrono::milliseconds(10'600));
  station.Type("x");
  const int presents_before = station.console.PresentCount();
  station.program.Clock().WaitKey(ClockFace{});
  // One idle wake-up a second (plus the start and the rest of the step), not a spin.
  const int wakeups = station.console.PresentCount() - presents_before;
  EXPECT_GE(wakeups, 10);
  EXPECT_LE(wakeups, 30);
  EXPECT_EQ(station.console.Presented().RowText(2).substr(70, 8), "09:00:11");
}

// What makes idling cheap: each wait of an idle key wait asks the console to sleep to the
// next second of the clock (the first from 09:00:00.50, about half a second; then about a
// second each), never a poll of a few milliseconds; a key ends the wait at once.
TEST(KeyWait, AsksToSleepUntilTheNextSecondAndWakesOnAKey) {
  Station station("", Day(1994, 3, 7), platform::DosTime{9, 0, 0, 50});
  station.Wait(std::chrono::milliseconds(3'200));
  station.Type("x");
  const int64_t start = station.clock.MonotonicMicros();
  EXPECT_EQ(KeyChar(station.program.Clock().WaitKey(ClockFace{})), 'x');

  const std::vector<std::chrono::milliseconds>& waits = station.console.IdleWaitsAsked();
  ASSERT_EQ(waits.size(), 4u);  // 0.5 s, 1 s, 1 s, and the key 0.7 s into the last
  EXPECT_GE(waits[0].count(), 440);
  EXPECT_LE(waits[0].count(), 560);
  for (size_t i = 1; i < waits.size(); ++i) {
    EXPECT_GE(waits[i].count(), 940) << "wait " << i;
    EXPECT_LE(waits[i].count(), 1000) << "wait " << i;
  }
  // The last wait ended with the key, not when its second was up.
  EXPECT_EQ(station.clock.MonotonicMicros() - start, 3'200'000);

  // A key already typed is taken without any wait.
  station.Type("y");
  EXPECT_EQ(KeyChar(station.program.Clock().WaitKey(ClockFace{})), 'y');
  EXPECT_EQ(waits.size(), 4u);
  EXPECT_EQ(station.clock.MonotonicMicros() - start, 3'200'000);
}

}  // namespace
}  // namespace callog_test
