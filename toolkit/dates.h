#pragma once
// Day numbers (days from 1 January 1600), seconds of day, and their texts. -1 means
// "none" throughout. Pictures: "mm/dd/yy", "hh:mm", "hh:mm:ss".
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

struct HourMinSec {
  int32_t hours = 0, minutes = 0, seconds = 0;
  bool operator==(const HourMinSec&) const = default;
};
struct DaySpan {
  int32_t days = 0, seconds = 0;
  bool operator==(const DaySpan&) const = default;
};

int32_t DayNumber(int year, int month, int day);  // 1 January 1600 is 0
void DayToDate(int32_t day_number, int& year, int& month, int& day);
int32_t TodayNumber(platform::Clock& clock);  // the local date

std::string DayToText(std::string_view picture, int32_t day);         // -1 gives "  /  /  "
std::string TimeToText(std::string_view picture, int32_t secs);       // 24-hour; -1 gives "  :  "
std::string TimeToText12(std::string_view picture, int32_t secs);     // 0 as 12, 13..23 as 1..11
int32_t TextToTime(std::string_view picture, std::string_view text);  // -1 when unreadable

int32_t SecondsOf(int32_t h, int32_t m, int32_t s);  // ((h mod 24) x 3600 + m x 60 + s) mod 86400
HourMinSec SplitSeconds(int32_t secs);               // -1 gives 0, 0, 0
HourMinSec SecondsBetween(int32_t a, int32_t b);     // |a - b|
DaySpan DateTimeSpan(int32_t day1, int32_t secs1, int32_t day2, int32_t secs2);  // later minus earlier
