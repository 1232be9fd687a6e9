#pragma once
// Day numbers of the proleptic Gregorian calendar counted from 1 January 1600 (day 0),
// the count the toolkit's dates and the fake clock share.
#include <cstdint>

namespace platform {

struct CivilDate {
  int year = 1600, month = 1, day = 1;
};

int64_t DaysFrom1600(int year, int month, int day);
CivilDate DateOfDay(int64_t days_from_1600);

}  // namespace platform
