#pragma once
// How a wait for a region another station holds passes its time: the lock is tried,
// and while it is held the waiter is told how long it has waited so far and passes a
// little time before the next try, or gives up. A station that hangs holding a lock
// then never freezes the others: they poll, and their operator may give up.
#include <chrono>
#include <functional>

#include "platform/clock.h"

struct LockPatience {
  platform::Clock* clock = nullptr;  // none: the real clock
  // After each try that found the region held: lets a little time pass and answers
  // whether to try again (false gives up). None: a short sleep, never giving up.
  std::function<bool(std::chrono::milliseconds waited)> keep_waiting;
  // After a wait that found the region held at least once, however it ended.
  std::function<void()> ended;
};

// The pause of a waiter that never gives up, between two tries.
constexpr std::chrono::milliseconds kLockPollInterval{50};

// While a scope lives, the lock waits (LockWait) of this thread go with its patience;
// the one before comes back after.
class LockPatienceScope {
 public:
  explicit LockPatienceScope(const LockPatience& patience);
  ~LockPatienceScope();
  LockPatienceScope(const LockPatienceScope&) = delete;
  LockPatienceScope& operator=(const LockPatienceScope&) = delete;

 private:
  const LockPatience* before_;
};

// Tries `try_lock` until it answers anything but `held`, or the current patience gives
// up (then `held`).
int WaitPatiently(const std::function<int()>& try_lock, int held);
