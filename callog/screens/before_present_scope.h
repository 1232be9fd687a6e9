#pragma once
// A hook run just before every present of the screen, for as long as the scope lives:
// find's counters, kept up to date without a write a record. A scope inside another
// (the list's scan at a find hit) gives the outer one's hook back when it ends.
#include <functional>

#include "toolkit/screen.h"

// Runs `before` just before every present of `screen` while it lives.
class BeforePresentScope {
 public:
  BeforePresentScope(Screen& screen, std::function<void()> before) : screen_(screen), outer_(screen.BeforePresent()) {
    screen_.SetBeforePresent(std::move(before));
  }
  ~BeforePresentScope() { screen_.SetBeforePresent(std::move(outer_)); }
  BeforePresentScope(const BeforePresentScope&) = delete;
  BeforePresentScope& operator=(const BeforePresentScope&) = delete;

 private:
  Screen& screen_;
  std::function<void()> outer_;
};
