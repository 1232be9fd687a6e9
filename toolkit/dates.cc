#include "toolkit/dates.h"

#include <cstdlib>

#include "platform/calendar.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;

// Replaces each run of `letter` in `text` by `value`, zero-padded to the run's width
// (a wider value keeps its low digits, as "yy" keeps the last two of the year), or
// by blanks when `value` is negative.
void FillPicture(std::string& text, char letter, int value) {
  for (size_t start = text.find(letter); start != std::string::npos; start = text.find(letter, start)) {
    size_t end = start;
    while (end < text.size() && text[end] == letter) ++end;
    int rest = value;
    for (size_t i = end; i > start; --i) {
      text[i - 1] = value < 0 ? ' ' : static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    start = end;
  }
}

// Pictures may be written in either case ("HH:MM"); the letters are read small.
std::string SmallLetters(std::string_view picture) {
  std::string text(picture);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The number in the positions of `letter`'s first run in the picture: blanks around
// it are allowed, anything else that is not a digit makes it no number (-1). 0 when
// the picture has no such run.
int32_t ReadPart(const std::string& picture, std::string_view text, char letter) {
  const size_t start = picture.find(letter);
  if (start == std::string::npos) return 0;
  size_t end = start;
  while (end < picture.size() && picture[end] == letter) ++end;
  int32_t value = 0;
  bool digits = false, after_digits = false;
  for (size_t i = start; i < end; ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (c == ' ') {
      after_digits = digits;
    } else if (c >= '0' && c <= '9' && !after_digits) {
      value = value * 10 + (c - '0');
      digits = true;
    } else {
      return -1;
    }
  }
  return digits ? value : -1;
}

}  // namespace

int32_t DayNumber(int year, int month, int day) {
  return static_cast<int32_t>(platform::DaysFrom1600(year, month, day));
}

void DayToDate(int32_t day_number, int& year, int& month, int& day) {
  const platform::CivilDate date = platform::DateOfDay(day_number);
  year = date.year, month = date.month, day = date.day;
}

int32_t TodayNumber(platform::Clock& clock) {
  const platform::DosDate today = clock.Today();
  return DayNumber(today.year, today.month, today.day);
}

std::string DayToText(std::string_view picture, int32_t day) {
  std::string text = SmallLetters(picture);
  int year = -1, month = -1, day_of_month = -1;
  if (day != -1) DayToDate(day, year, month, day_of_month);
  FillPicture(text, 'm', month);
  FillPicture(text, 'd', day_of_month);
  FillPicture(text, 'y', year);
  return text;
}

std::string TimeToText(std::string_view picture, int32_t secs) {
  std::string text = SmallLetters(picture);
  const bool none = secs == -1;
  const HourMinSec parts = SplitSeconds(secs);
  FillPicture(text, 'h', none ? -1 : parts.hours);
  FillPicture(text, 'm', none ? -1 : parts.minutes);
  FillPicture(text, 's', none ? -1 : parts.seconds);
  return text;
}

std::string TimeToText12(std::string_view picture, int32_t secs) {
  if (secs == -1) return TimeToText(picture, secs);
  const HourMinSec parts = SplitSeconds(secs);
  const int32_t hours12 = parts.hours % 12 == 0 ? 12 : parts.hours % 12;
  return TimeToText(picture, hours12 * 3600 + parts.minutes * 60 + parts.seconds);
}

int32_t TextToTime(std::string_view picture, std::string_view text) {
  const std::string letters = SmallLetters(picture);
  const int32_t hours = ReadPart(letters, text, 'h');
  const int32_t minutes = ReadPart(letters, text, 'm');
  const int32_t seconds = ReadPart(letters, text, 's');
  if (hours < 0 || minutes < 0 || seconds < 0) return -1;
  if (hours > 23 || minutes > 60 || seconds > 60) return -1;
  return SecondsOf(hours, minutes, seconds);
}

int32_t SecondsOf(int32_t h, int32_t m, int32_t s) { return ((h % 24) * 3600 + m * 60 + s) % kSecondsPerDay; }

HourMinSec SplitSeconds(int32_t secs) {
  if (secs < 0) return {};  // -1, "none"
  return {secs / 3600, secs / 60 % 60, secs % 60};
}

HourMinSec SecondsBetween(int32_t a, int32_t b) { return SplitSeconds(std::abs(a - b)); }

DaySpan DateTimeSpan(int32_t day1, int32_t secs1, int32_t day2, int32_t secs2) {
  const bool first_is_later = day1 > day2 || (day1 == day2 && secs1 > secs2);
  if (!first_is_later) {
    std::swap(day1, day2);
    std::swap(secs1, secs2);
  }
  DaySpan span{day1 - day2, secs1 - secs2};
  if (span.seconds < 0) {
    span.seconds += kSecondsPerDay;
    span.days -= 1;
  }
  return span;
}
