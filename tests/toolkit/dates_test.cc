// Day numbers, time texts and spans.
#include "toolkit/dates.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

// The cases sit at the leap rules: 1600 and 2000 have a February 29, so December 31, 1600 is day
// 365, while in 1900 February 28 and March 1 are neighbours.
TEST(DayNumber, CountsGregorianDaysFrom1600) {
  const struct {
    int year, month, day;
    int32_t number;
  } cases[] = {
      {1600, 1, 1, 0},       {1600, 12, 31, 365},  {1601, 1, 1, 366},      {1700, 3, 1, 36584},
      {1900, 2, 28, 109631}, {1900, 3, 1, 109632}, {1980, 1, 1, 138792},   {1994, 3, 7, 143971},
      {2000, 2, 29, 146156}, {2000, 3, 1, 146157}, {2024, 12, 31, 155228}, {2099, 12, 31, 182621},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.number) << c.year << "-" << c.month << "-" << c.day;
    int year = 0, month = 0, day = 0;
    DayToDate(c.number, year, month, day);
    // Packing the parts into one number, 19940307 for March 7, 1994, checks year, month and day in
    // one comparison.
    EXPECT_EQ(year * 10000 + month * 100 + day, c.year * 10000 + c.month * 100 + c.day);
  }
}

TEST(DayNumber, DayToDateUndoesDayNumberEveryDayFor500Years) {
  // 500 * 366 is 183000 days, a little more than 500 years, so the run ends in January 2101 and
  // takes in 2100, which has no leap day. ASSERT stops at the first bad day instead of reporting
  // thousands.
  for (int32_t n = 0; n < 500 * 366; n += 1) {
    int year = 0, month = 0, day = 0;
    DayToDate(n, year, month, day);
    ASSERT_EQ(DayNumber(year, month, day), n);
  }
}

TEST(TodayNumber, ComesFromTheLocalDate) {
  // The clock starts in the last second of the day, so the step below carries it to midnight and
  // the number must go up by one.
  platform::FakeClock clock({1994, 3, 7}, {23, 59, 59, 0});
  EXPECT_EQ(TodayNumber(clock), 143971);
  clock.Advance(1'000'000);
  EXPECT_EQ(TodayNumber(clock), 143972);
}

TEST(DayToText, ZeroPaddedPartsAndTheLastTwoYearDigits) {
  EXPECT_EQ(DayToText("mm/dd/yy", DayNumber(1994, 3, 7)), "03/07/94");
  EXPECT_EQ(DayToText("mm/dd/yy", DayNumber(2001, 12, 25)), "12/25/01");
  EXPECT_EQ(DayToText("mm/dd/yy", DayNumber(1980, 1, 1)), "01/01/80");
  // A negative day gives blanks but keeps the separators, so the text stays as wide as the
  // picture.
  EXPECT_EQ(DayToText("mm/dd/yy", -1), "  /  /  ");
}

TEST(TimeToText, TwentyFourHoursSecondsCutOff) {
  EXPECT_EQ(TimeToText("hh:mm", 0), "00:00");
  EXPECT_EQ(TimeToText("hh:mm", 13 * 3600 + 5 * 60 + 59), "13:05");  // cut, not rounded
  EXPECT_EQ(TimeToText("hh:mm:ss", 13 * 3600 + 5 * 60 + 9), "13:05:09");
  EXPECT_EQ(TimeToText("hh:mm", 86399), "23:59");
  EXPECT_EQ(TimeToText("hh:mm", -1), "  :  ");
  EXPECT_EQ(TimeToText("hh:mm:ss", -1), "  :  :  ");
}

TEST(TimeToText12, TwelveHourClockWithoutAmPm) {
  // Half past midnight is hour 0 and shows as 12, as noon does; 23:00 shows as 11:00, so the text
  // alone can't be turned back into a time.
  EXPECT_EQ(TimeToText12("hh:mm", 30 * 60), "12:30");
  EXPECT_EQ(TimeToText12("hh:mm:ss", 13 * 3600 + 5 * 60 + 9), "01:05:09");
  EXPECT_EQ(TimeToText12("hh:mm", 12 * 3600), "12:00");
  EXPECT_EQ(TimeToText12("hh:mm", 11 * 3600 + 59 * 60), "11:59");
  EXPECT_EQ(TimeToText12("hh:mm", 23 * 3600), "11:00");
  EXPECT_EQ(TimeToText12("hh:mm", -1), "  :  ");
}

TEST(TextToTime, ReadsThePartsThePictureNames) {
  const struct {
    const char* picture;
    const char* text;
    int32_t secs;
  } cases[] = {
      {"hh:mm", "13:05", 13 * 3600 + 5 * 60},
      {"hh:mm", "00:00", 0},
      {"hh:mm:ss", "01:02:03", 3723},
      {"hh:mm", " 9:05", 9 * 3600 + 5 * 60},  // blanks around a number are no harm
      {"hh:mm", "23:59", 86340},
      {"hh:mm", "24:00", -1},         // hour past 23
      {"hh:mm", "12:61", -1},         // minutes past 60
      {"hh:mm", "12:60", 13 * 3600},  // 60 minutes are allowed and carry
      {"hh:mm:ss", "12:00:61", -1},
      {"hh:mm", "1a:00", -1},  // not a number
      {"hh:mm", "  :  ", -1},  // empty parts
      {"hh:mm", "12", -1},     // minutes missing
      {"hh:mm", "1 2:00", -1},
  };
  // -1 stands for text that can't be read, as 0 is a real time, midnight. The carry in 12:60 is 12
  // * 3600 + 60 * 60 = 46800, which is 13:00.
  for (const auto& c : cases) EXPECT_EQ(TextToTime(c.picture, c.text), c.secs) << c.picture << " " << c.text;
}

TEST(Seconds, SecondsOfSplitAndBetween) {
  EXPECT_EQ(SecondsOf(25, 0, 0), 3600);  // hours taken mod 24
  EXPECT_EQ(SecondsOf(23, 59, 60), 0);   // the day wraps
  EXPECT_EQ(SecondsOf(1, 2, 3), 3723);
  EXPECT_EQ(SplitSeconds(3723), (HourMinSec{1, 2, 3}));
  EXPECT_EQ(SplitSeconds(-1), (HourMinSec{0, 0, 0}));
  // 3823 - 100 is 3723 seconds, or 1:02:03; swapping the two gives the same split, not a negative
  // one.
  EXPECT_EQ(SecondsBetween(100, 3823), (HourMinSec{1, 2, 3}));
  EXPECT_EQ(SecondsBetween(3823, 100), (HourMinSec{1, 2, 3}));
}

TEST(DateTimeSpan, LaterMinusEarlierBorrowingADay) {
  const int32_t d = 143971;
  // From 23:50 to 00:10 the dates differ by 1 but the seconds by 600 - 85800 = -85200. Borrowing
  // the day adds 86400, which leaves 0 days and 1200 seconds.
  EXPECT_EQ(DateTimeSpan(d, 23 * 3600 + 50 * 60, d + 1, 10 * 60), (DaySpan{0, 20 * 60}));
  EXPECT_EQ(DateTimeSpan(d + 1, 10 * 60, d, 23 * 3600 + 50 * 60), (DaySpan{0, 20 * 60}));  // either order
  EXPECT_EQ(DateTimeSpan(d, 100, d + 2, 200), (DaySpan{2, 100}));
  EXPECT_EQ(DateTimeSpan(d, 100, d, 100), (DaySpan{0, 0}));
}

}  // namespace
