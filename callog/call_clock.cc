#include "callog/call_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "callog/screen_texts.h"
#include "platform/signals.h"

namespace {

constexpr uint32_t kTimerDivisor = 59659;  // 1193180 / 20: H = T x 100 x 65536 / 1193180
constexpr int kClockRow = 2;
constexpr int kMaxIdleMillis = 1000;

// Seconds since midnight of a tick count, with the integer divisions of the BIOS clock.
uint32_t SecondsOfTicks(uint32_t ticks) {
  uint32_t c = ticks * 5;
  uint32_t q1 = c / kTimerDivisor;
  uint32_t r1 = c % kTimerDivisor;
  uint32_t q2 = (r1 * 65536u) / kTimerDivisor;
  uint32_t hundredths = q1 * 65536u + q2;
  uint32_t q = hundredths / 200;
  uint32_t r = hundredths % 200;
  return r >= 100 ? 2 * q + 1 : 2 * q;
}

}  // namespace

ClockFace ClockFace::Menu(bool parked) {
  ClockFace face;
  face.time_line = parked ? kClockOnly : kNoCallTimed;
  face.menu_markers = true;
  face.timer_on = parked;
  return face;
}

ClockFace ClockFace::Timed(int32_t start_day, int32_t start_time) {
  ClockFace face;
  face.time_line = kTimedCall;
  face.start_day = start_day;
  face.start_time = start_time;
  return face;
}

CallClock::CallClock(Toolkit& toolkit, const ColourScheme& scheme)
    : tk_(toolkit), scheme_(scheme), ticks_(toolkit.clock) {}

HourMinSec CallClock::ReadTickClock() {
  uint32_t seconds = SecondsOfTicks(ticks_.Read());
  return HourMinSec{static_cast<int32_t>(seconds / 3600), static_cast<int32_t>((seconds / 60) % 60),
                    static_cast<int32_t>(seconds % 60)};
}

void CallClock::SyncTickCount() {
  platform::DosTime time = tk_.clock.TimeOfDay();
  double ticks = time.hour * 65543.3333 + time.minute * 1092.3889;
  ticks += time.second * 18.2065;
  ticks += time.hundredths * 0.182065;
  ticks_.Set(static_cast<uint32_t>(std::trunc(ticks)));
}

// Today follows the clock's date. The tick count wraps at its own midnight, which need
// not fall on the clock's: when the date changes it is set again from the time of day,
// so the time and the date shown belong together.
void CallClock::FollowTheDate() {
  int32_t today = TodayNumber(tk_.clock);
  if (today_ != -1 && today != today_) SyncTickCount();
  today_ = today;
}

void CallClock::Read() {
  FollowTheDate();
  HourMinSec now = ReadTickClock();
  now_ = SecondsOf(now.hours, now.minutes, now.seconds);
}

void CallClock::Show(const ClockFace& face) {
  face_ = face;
  Screen& screen = tk_.screen;
  const uint8_t attr = scheme_.normal_attr;
  if (face.menu_markers) {
    // At the main menu neither find nor browse runs.
    screen.WriteAt(ModeMarker(false), 24, kFindMarkerColumn, attr);
    screen.WriteAt(ModeMarker(face.timer_on), 24, kTimerMarkerColumn, attr);
    screen.WriteAt(ModeMarker(false), 24, kBrowseMarkerColumn, attr);
  }
  Read();
  if (face.time_line == ClockFace::kNoCallTimed) {
    screen.WriteAt("01/01/80", kClockRow, 10, attr);
    screen.WriteAt("00:00", kClockRow, 21, attr);
    screen.WriteAt("01/01/80", kClockRow, 34, attr);
    screen.WriteAt("00:00", kClockRow, 45, attr);
    screen.WriteAt("00:00", kClockRow, 57, attr);
  } else if (face.time_line == ClockFace::kTimedCall) {
    screen.WriteAt(DayToText("mm/dd/yy", face.start_day), kClockRow, 10, attr);
    screen.WriteAt(TimeToText12("hh:mm", face.start_time), kClockRow, 21, attr);
    screen.WriteAt(DayToText("mm/dd/yy", today_), kClockRow, 34, attr);
    screen.WriteAt(TimeToText12("hh:mm", now_), kClockRow, 45, attr);
    const int32_t elapsed = DateTimeSpan(face.start_day, face.start_time, today_, now_).seconds;
    screen.WriteAt(TimeToText("hh:mm", elapsed), kClockRow, 57, attr);
  }
  screen.WriteAt(TimeToText12("hh:mm:ss", now_), kClockRow, 71, attr);
}

// The time until the seconds of the tick clock next change: a whole number of ticks
// from now lands inside the first tick of the next second.
int CallClock::MillisToNextSecond() {
  uint32_t now = ticks_.Read();
  uint32_t seconds = SecondsOfTicks(now);
  uint32_t next = now + 1;
  while (next < platform::kTicksPerDay && SecondsOfTicks(next) == seconds) ++next;
  double millis = std::ceil((next - now) * 65536.0 * 1000.0 / 1193180.0);
  return std::clamp(static_cast<int>(millis), 1, kMaxIdleMillis);
}

uint16_t CallClock::WaitKey(const ClockFace& face) {
  Keyboard& keyboard = tk_.keyboard;
  const auto duty = [this] { return duty_ ? duty_() : std::chrono::milliseconds(kMaxIdleMillis); };
  if (!keyboard.KeyReady()) Show(face);
  std::chrono::milliseconds until_duty = duty();
  while (!keyboard.KeyReady()) {
    const std::chrono::milliseconds to_second(MillisToNextSecond());
    keyboard.Idle(std::clamp(until_duty, std::chrono::milliseconds(1), to_second));
    if (const int signal_number = platform::TerminationAsked(); signal_number != 0 && on_termination_) {
      on_termination_(signal_number);
    }
    Show(face);
    until_duty = duty();
  }
  return keyboard.WaitKey();
}
