#pragma once
// The clock and the call timer of row 2: the time of day from the BIOS tick count, the
// date that follows the clock past midnight, and the key wait that keeps them running.
// What row 2 and the menu markers show is the caller's: the screen waiting for a key
// passes its face.
#include <chrono>
#include <cstdint>
#include <functional>

#include "screen/colour_scheme.h"
#include "platform/tick_counter.h"
#include "toolkit/dates.h"
#include "toolkit/toolkit.h"

struct ClockFace {
  enum TimeLine {
    kClockOnly,    // find and browse show a stored call's times; a parked entry hides its own
    kNoCallTimed,  // the placeholders of no timed call
    kTimedCall,    // an entry: its start, now, and the time since it began
  };
  TimeLine time_line = kClockOnly;
  int32_t start_day = -1;  // kTimedCall
  int32_t start_time = -1;
  bool menu_markers = false;  // the main menu bar is on row 24: its markers follow
  bool timer_on = false;      // the menu's timer marker: an entry is parked

  static ClockFace Menu(bool parked);
  static ClockFace Timed(int32_t start_day, int32_t start_time);
};

class CallClock {
 public:
  CallClock(Toolkit& toolkit, const ColourScheme& scheme);

  // Sets the tick count from the time of day.
  void SyncTickCount();
  HourMinSec ReadTickClock();
  // Today and the seconds of day, read now (nothing drawn).
  void Read();
  int32_t Today() const { return today_; }
  int32_t Now() const { return now_; }
  platform::TickCounter& Ticks() { return ticks_; }

  // Reads the clock and draws it as `face` says.
  void Show(const ClockFace& face);
  // The face last drawn: a wait outside any key wait keeps the clock of the screen shown.
  const ClockFace& LastFace() const { return face_; }
  // Sleeps while no key is ready (never spins), redrawing the clock each time the
  // seconds change; then takes the key.
  uint16_t WaitKey(const ClockFace& face);
  // Runs when a termination (SIGTERM, SIGHUP) was noted while a key was awaited; it
  // does not return.
  void OnTermination(std::function<void(int signal_number)> end) { on_termination_ = std::move(end); }
  // Runs at every key wait and each time the wait wakes, after the clock is drawn; it
  // answers how long the wait may sleep before it is due again (the stations'
  // heartbeat). A key wait never runs while a store holds its locks.
  using KeyWaitDuty = std::function<std::chrono::milliseconds()>;
  void OnKeyWait(KeyWaitDuty duty) { duty_ = std::move(duty); }

 private:
  void FollowTheDate();
  int MillisToNextSecond();

  Toolkit& tk_;
  const ColourScheme& scheme_;
  platform::TickCounter ticks_;
  std::function<void(int)> on_termination_;
  KeyWaitDuty duty_;
  int32_t today_ = -1;
  int32_t now_ = -1;
  ClockFace face_;
};
