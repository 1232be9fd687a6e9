#include "platform/calendar.h"

namespace platform {
namespace {

// The calendar repeats every 400 years (146097 days); counting years from March
// puts the leap day at the end of each year, so month lengths follow a fixed pattern.
constexpr int64_t kDaysPer400Years = 146097;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1 March of year 0 for a date.
int64_t DaysFromMarchYear0(int64_t year, int month, int day) {
  if (month <= 2) year -= 1;
  const int64_t era = FloorDiv(year, 400);
  const int64_t year_of_era = year - era * 400;
  const int64_t month_from_march = (month + 9) % 12;
  const int64_t day_of_year = (153 * month_from_march + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * kDaysPer400Years + day_of_era;
}

const int64_t kDay0 = DaysFromMarchYear0(1600, 1, 1);

}  // namespace

int64_t DaysFrom1600(int year, int month, int day) { return DaysFromMarchYear0(year, month, day) - kDay0; }

CivilDate DateOfDay(int64_t days_from_1600) {
  const int64_t days = days_from_1600 + kDay0;
  const int64_t era = FloorDiv(days, kDaysPer400Years);
  const int64_t day_of_era = days - era * kDaysPer400Years;
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t month_from_march = (5 * day_of_year + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  date.month = static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  date.year = static_cast<int>(year_of_era + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

}  // namespace platform
