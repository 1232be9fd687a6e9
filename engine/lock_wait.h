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

// Tries `try_lock` until it answers anything but `held`, or `patience` gives up (then
// `held`). No patience never gives up.
int WaitPatiently(const std::function<int()>& try_lock, int held, const LockPatience* patience);
