#pragma once
// The dates and times a call stores as text ("mm/dd/yy", "hh:mm", the elapsed
// "hh:mm") read as numbers the report can sum and sort, and the ISO 8601 texts it
// writes them out as. A text that is no date or time reads as -1.
#include <cstdint>
#include <string>
#include <string_view>

// Two-digit years below it are 20yy, the others 19yy: the PC's dates begin in 1980, so
// a stored "01/02/79" can only be 2079.
constexpr int kCenturyPivot = 80;

// "mm/dd/yy" (a blank may stand for a leading zero) as a day number of toolkit/dates.
int32_t StoredDay(std::string_view text);
// "hh:mm" as minutes of the day, 0 .. 1439.
int32_t StoredClockMinutes(std::string_view text);
// The elapsed time "hh:mm" as minutes; hours up to 99, as the two digits hold them.
int32_t StoredElapsedMinutes(std::string_view text);

// "yyyy-mm-dd" as a day number, for --from and --to; -1 for anything else.
int32_t IsoTextToDay(std::string_view text);
// "yyyy-mm-dd".
std::string IsoDateText(int32_t day);
// "yyyy-mm-ddThh:mm" of a stored "mm/dd/yy" and "hh:mm", written from `at` (16 bytes);
// nothing when either cannot be read. Answers the end.
char* PutIsoDateTime(char* at, std::string_view stored_date, std::string_view stored_time);
// Its parts: "yyyy-mm-dd" of a stored date (10 bytes, or nothing when it cannot be
// read), and "Thh:mm" of minutes of the day (6 bytes).
char* PutIsoDate(char* at, std::string_view stored_date);
char* PutIsoTimeOfDay(char* at, int32_t minutes);

// The ISO 8601 week a day falls in: weeks begin on Monday, and week 1 is the one that
// holds the year's first Thursday, so the first days of January may be last year's.
struct IsoWeek {
  int year = 0;
  int week = 0;
};
IsoWeek IsoWeekOf(int32_t day);
// "yyyy-Www".
std::string IsoWeekText(IsoWeek week);
// "yyyy-mm" of the day.
std::string IsoMonthText(int32_t day);
