// Lock waits that poll: a try, a little time passed, another try.
#include "engine/lock_wait.h"

#include <thread>

namespace {

// Sleeps in real time whatever clock the patience names, and ignores the time waited so far.
bool SleepAndGoOn(std::chrono::milliseconds) {
  std::this_thread::sleep_for(kLockPollInterval);
  return true;
}

platform::Clock& WaitClock(const LockPatience& patience) {
  static platform::RealClock real_clock;
  return patience.clock != nullptr ? *patience.clock : real_clock;
}

}  // namespace

int WaitPatiently(const std::function<int()>& try_lock, int held, const LockPatience* given) {
  static const LockPatience kNeverGivesUp{};
  const LockPatience& patience = given != nullptr ? *given : kNeverGivesUp;
  platform::Clock& clock = WaitClock(patience);
  const int64_t start = clock.MonotonicMicros();
  int answer = try_lock();
  // A region that is free at the first try costs no pause, and ended is not called.
  if (answer != held) return answer;
  while (answer == held) {
    // Counted from before the first try and cut to whole milliseconds: 1999 microseconds reach
    // keep_waiting as 1.
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::microseconds(clock.MonotonicMicros() - start));
    const bool go_on = patience.keep_waiting ? patience.keep_waiting(waited) : SleepAndGoOn(waited);
    if (!go_on) break;
    answer = try_lock();
  }
  // Reached both when a later try answers something else and when the waiter gives up, where
  // answer still equals held.
  if (patience.ended) patience.ended();
  return answer;
}
