#pragma once
// Keys from the console as BIOS key words, the idle wait that never spins, the key-wait
// hook through which the editors and AskKey take every key, and the insert flag.
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "toolkit/screen.h"

class Keyboard {
 public:
  Keyboard(Screen& screen, platform::Clock& clock);

  // A key waits (not consumed). During long work this also presents screen memory,
  // at most about 20 times a second, so live counters show without flooding.
  bool KeyReady() {
    PresentWhenDue();
    return KeyWaiting();
  }
  // The two halves of KeyReady, for a scan that asks for keys before every record but
  // looks at the clock once for a run of records: the present when one is due, and
  // whether a key waits.
  void PresentWhenDue();
  bool KeyWaiting() { return screen_.Console().KeyReady(); }
  // Presents the screen, then sleeps until a key is ready, and takes it.
  uint16_t WaitKey();
  // The idle call of a key-wait loop: presents the screen and sleeps until input
  // arrives or `max_wait` passes.
  void Idle(std::chrono::milliseconds max_wait);

  // The function the line editor, AskKey and the memo editor call for every key;
  // WaitKey until a program installs its own.
  using KeyWaitHook = std::function<uint16_t()>;
  void SetKeyWaitHook(KeyWaitHook hook) { hook_ = std::move(hook); }
  const KeyWaitHook& CurrentKeyWaitHook() const { return hook_; }
  uint16_t NextKey() { return hook_ ? hook_() : WaitKey(); }

  // The insert flag that the editors keep and the program can read (bit 7 of the
  // keyboard flags on a PC).
  bool InsertOn() const { return insert_on_; }
  void SetInsert(bool on) { insert_on_ = on; }

 private:
  void PresentNow();

  Screen& screen_;
  platform::Clock& clock_;
  KeyWaitHook hook_;
  bool insert_on_ = true;
  int64_t last_present_micros_ = INT64_MIN / 2;  // long ago: the first KeyReady presents
};
