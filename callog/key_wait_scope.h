#pragma once
// The key wait of one screen: while it lives, the editors and AskKey take their keys
// through `wait` (the clock of that screen running); the one before comes back after.
#include <utility>

#include "toolkit/keyboard.h"

class KeyWaitScope {
 public:
  KeyWaitScope(Keyboard& keyboard, Keyboard::KeyWaitHook wait)
      : keyboard_(keyboard), before_(keyboard.CurrentKeyWaitHook()) {
    keyboard_.SetKeyWaitHook(std::move(wait));
  }
  ~KeyWaitScope() { keyboard_.SetKeyWaitHook(std::move(before_)); }
  KeyWaitScope(const KeyWaitScope&) = delete;
  KeyWaitScope& operator=(const KeyWaitScope&) = delete;

 private:
  Keyboard& keyboard_;
  Keyboard::KeyWaitHook before_;
};
