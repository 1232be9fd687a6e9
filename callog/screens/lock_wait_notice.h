#pragma once
// What the operator sees while another station holds the call files: after a second of
// waiting the notice on row 24 in place of the function bar, the clock on row 2 still
// running, and ESC to give up. The bar comes back when the wait ends.
#include <chrono>
#include <vector>

#include "callog/call_clock.h"
#include "screen/colour_scheme.h"
#include "engine/lock_wait.h"
#include "toolkit/toolkit.h"

inline constexpr std::string_view kLockWaitNoticeText = " Another station holds the call files - ESC gives up ";
inline constexpr std::chrono::milliseconds kLockWaitBeforeNotice{1000};

class LockWaitNotice {
 public:
  LockWaitNotice(Toolkit& toolkit, CallClock& clock, const ColourScheme& scheme)
      : tk_(toolkit), clock_(clock), scheme_(scheme) {}
  LockWaitNotice(const LockWaitNotice&) = delete;
  LockWaitNotice& operator=(const LockWaitNotice&) = delete;

  // The store's patience: waits on this station's clock and keys.
  LockPatience Patience();

 private:
  bool KeepWaiting(std::chrono::milliseconds waited);
  void Show();
  void End();

  Toolkit& tk_;
  CallClock& clock_;
  const ColourScheme& scheme_;
  bool shown_ = false;
  std::vector<uint8_t> covered_bar_;  // row 24 as it was before the notice
};
