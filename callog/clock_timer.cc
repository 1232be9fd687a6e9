// The clock and the call timer of row 2: the time of day from the BIOS tick count, the
// key wait that keeps them running, and the date that follows the clock past midnight.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "callog/call_log.h"
#include "callog/screen_texts.h"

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

HourMinSec CallLog::ReadTickClock() {
  uint32_t seconds = SecondsOfTicks(Ticks.Read());
  return HourMinSec{static_cast<int32_t>(seconds / 3600), static_cast<int32_t>((seconds / 60) % 60),
                    static_cast<int32_t>(seconds % 60)};
}

void CallLog::SyncTickCount() {
  platform::DosTime time = Tk.clock.TimeOfDay();
  double ticks = time.hour * 65543.3333 + time.minute * 1092.3889;
  ticks += time.second * 18.2065;
  ticks += time.hundredths * 0.182065;
  Ticks.Set(static_cast<uint32_t>(std::trunc(ticks)));
}

// Today follows the clock's date. The tick count wraps at its own midnight, which need
// not fall on the clock's: when the date changes it is set again from the time of day,
// so the time and the date shown belong together.
void CallLog::FollowTheDate() {
  int32_t today = TodayNumber(Tk.clock);
  if (State.StopDay != -1 && today != State.StopDay) SyncTickCount();
  State.StopDay = today;
}

void CallLog::ReadClock() {
  FollowTheDate();
  HourMinSec now = ReadTickClock();
  State.NowTime = SecondsOf(now.hours, now.minutes, now.seconds);
}

int32_t CallLog::ElapsedSeconds() {
  return DateTimeSpan(State.StartDay, State.StartTime, State.StopDay, State.NowTime).seconds;
}

void CallLog::ShowClock() {
  Screen& screen = Tk.screen;
  const uint8_t attr = State.NormalAttr;
  if (State.MenuBarShown) {
    screen.WriteAt(ModeMarker(State.FindMode), 24, kFindMarkerColumn, attr);
    screen.WriteAt(ModeMarker(State.TimerMode), 24, kTimerMarkerColumn, attr);
    screen.WriteAt(ModeMarker(State.BrowseMode), 24, kBrowseMarkerColumn, attr);
  }
  ReadClock();
  if (!State.BrowseMode && !State.FindMode && !State.EscapeMode) {
    if (State.StartTime == -1) {
      screen.WriteAt("01/01/80", kClockRow, 10, attr);
      screen.WriteAt("00:00", kClockRow, 21, attr);
      screen.WriteAt("01/01/80", kClockRow, 34, attr);
      screen.WriteAt("00:00", kClockRow, 45, attr);
    } else {
      screen.WriteAt(DayToText("mm/dd/yy", State.StartDay), kClockRow, 10, attr);
      screen.WriteAt(TimeToText12("hh:mm", State.StartTime), kClockRow, 21, attr);
      screen.WriteAt(DayToText("mm/dd/yy", State.StopDay), kClockRow, 34, attr);
      screen.WriteAt(TimeToText12("hh:mm", State.NowTime), kClockRow, 45, attr);
    }
    screen.WriteAt(State.TimerMode ? TimeToText("hh:mm", ElapsedSeconds()) : "00:00", kClockRow, 57, attr);
  }
  screen.WriteAt(TimeToText12("hh:mm:ss", State.NowTime), kClockRow, 71, attr);
}

// The time until the seconds of the tick clock next change: a whole number of ticks
// from now lands inside the first tick of the next second.
int CallLog::MillisToNextSecond() {
  uint32_t now = Ticks.Read();
  uint32_t seconds = SecondsOfTicks(now);
  uint32_t next = now + 1;
  while (next < platform::kTicksPerDay && SecondsOfTicks(next) == seconds) ++next;
  double millis = std::ceil((next - now) * 65536.0 * 1000.0 / 1193180.0);
  return std::clamp(static_cast<int>(millis), 1, kMaxIdleMillis);
}

// Sleeps while no key is ready (never spins) and redraws the clock each time the seconds
// change, unless a record-store operation runs.
uint16_t CallLog::WaitKeyWithClock() {
  Keyboard& keyboard = Tk.keyboard;
  if (!keyboard.KeyReady() && !State.StoreBusy) ShowClock();
  while (!keyboard.KeyReady()) {
    keyboard.Idle(std::chrono::milliseconds(MillisToNextSecond()));
    if (!State.StoreBusy) ShowClock();
  }
  return keyboard.WaitKey();
}
