/*
 * Converts between the stored date and time texts, plain numbers and ISO 8601 texts. Reading goes
 * through TwoDigits and a range check, with -1 as the answer for unreadable text; days are then
 * counted by DayNumber and turned back by DayToDate. The Put functions write into the caller's
 * buffer without a terminating NUL and answer the new end, so an unchanged pointer means that
 * nothing was written.
 */
#include "report/stored_times.h"

#include <cstdio>

#include "toolkit/dates.h"

namespace {

constexpr int kMondayOffset = 5;  // day 0, 1 January 1600, was a Saturday

// Two characters as a number: digits, the first perhaps a blank; -1 otherwise.
int TwoDigits(char high, char low) {
  // The units must be a digit: " 7" reads as 7, but "7 " is refused.
  if (low < '0' || low > '9') return -1;
  if (high == ' ') return low - '0';
  if (high < '0' || high > '9') return -1;
  return (high - '0') * 10 + (low - '0');
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // IsDate tests the month before it calls this, so the index stays within 0 to 11.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsDate(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int32_t CheckedDay(int year, int month, int day) { return IsDate(year, month, day) ? DayNumber(year, month, day) : -1; }

// The parts of a stored "mm/dd/yy", the year as the pivot reads it; false when it is no date.
bool StoredDateParts(std::string_view text, int& year, int& month, int& day) {
  // Only the first eight characters count; a longer field is accepted whatever follows them.
  if (text.size() < 8 || text[2] != '/' || text[5] != '/') return false;
  month = TwoDigits(text[0], text[1]);
  day = TwoDigits(text[3], text[4]);
  const int yy = TwoDigits(text[6], text[7]);
  if (month < 0 || day < 0 || yy < 0) return false;
  year = yy < kCenturyPivot ? 2000 + yy : 1900 + yy;
  return IsDate(year, month, day);
}

char* PutDigits(char* at, int value, int digits) {
  // Filled from the right, so short values get leading zeros: 7 in two digits is "07".
  for (int i = digits - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  return at + digits;
}

// "hh:mm" with hours up to `most_hours`, as minutes.
int32_t HoursAndMinutes(std::string_view text, int most_hours) {
  if (text.size() < 5 || text[2] != ':') return -1;
  const int hours = TwoDigits(text[0], text[1]);
  const int minutes = TwoDigits(text[3], text[4]);
  if (hours < 0 || hours > most_hours || minutes < 0 || minutes > 59) return -1;
  // After the minutes only blanks or NULs may follow, the padding of a wider field; anything else
  // makes the text unreadable.
  for (char c : text.substr(5)) {
    if (c != ' ' && c != '\0') return -1;
  }
  return hours * 60 + minutes;
}

}  // namespace

int32_t StoredDay(std::string_view text) {
  int year = 0, month = 0, day = 0;
  return StoredDateParts(text, year, month, day) ? DayNumber(year, month, day) : -1;
}

int32_t StoredClockMinutes(std::string_view text) { return HoursAndMinutes(text, 23); }

int32_t StoredElapsedMinutes(std::string_view text) { return HoursAndMinutes(text, 99); }

int32_t IsoTextToDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return -1;
  int year = 0;
  for (int i = 0; i < 4; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    year = year * 10 + (text[i] - '0');
  }
  const int month = TwoDigits(text[5], text[6]);
  const int day = TwoDigits(text[8], text[9]);
  // TwoDigits takes a blank for a leading zero, which an ISO date does not allow, hence the two
  // blank tests. Years before 1600 would count below day 0.
  if (text[5] == ' ' || text[8] == ' ' || month < 0 || day < 0 || year < 1600) return -1;
  return CheckedDay(year, month, day);
}

std::string IsoDateText(int32_t day) {
  int year = 0, month = 0, day_of_month = 0;
  DayToDate(day, year, month, day_of_month);
  char text[10];
  char* at = PutDigits(text, year, 4);
  *at++ = '-';
  at = PutDigits(at, month, 2);
  *at++ = '-';
  PutDigits(at, day_of_month, 2);
  // The buffer has exactly ten characters and no NUL, so the length is given.
  return std::string(text, sizeof text);
}

char* PutIsoDateTime(char* at, std::string_view stored_date, std::string_view stored_time) {
  const int32_t minutes = StoredClockMinutes(stored_time);
  if (minutes < 0) return at;
  // The time was checked first, so that a date is never left standing without one.
  char* const date_end = PutIsoDate(at, stored_date);
  return date_end == at ? at : PutIsoTimeOfDay(date_end, minutes);
}

char* PutIsoDate(char* at, std::string_view stored_date) {
  int year = 0, month = 0, day = 0;
  if (!StoredDateParts(stored_date, year, month, day)) return at;
  at = PutDigits(at, year, 4);
  *at++ = '-';
  at = PutDigits(at, month, 2);
  *at++ = '-';
  return PutDigits(at, day, 2);
}

char* PutIsoTimeOfDay(char* at, int32_t minutes) {
  *at++ = 'T';
  at = PutDigits(at, minutes / 60, 2);
  *at++ = ':';
  return PutDigits(at, minutes % 60, 2);
}

IsoWeek IsoWeekOf(int32_t day) {
  const int weekday = (day + kMondayOffset) % 7;  // 0 Monday .. 6 Sunday
  // The week belongs to the year of its Thursday. For Friday 1 January 1993 that is 31 December
  // 1992, 365 days after 1 January, and 365 / 7 + 1 gives week 53 of 1992.
  const int32_t thursday = day - weekday + 3;
  int year = 0, month = 0, day_of_month = 0;
  DayToDate(thursday, year, month, day_of_month);
  return {year, (thursday - DayNumber(year, 1, 1)) / 7 + 1};
}

std::string IsoWeekText(IsoWeek week) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-W%02d", week.year, week.week);
  return text;
}

std::string IsoMonthText(int32_t day) { return IsoDateText(day).substr(0, 7); }
