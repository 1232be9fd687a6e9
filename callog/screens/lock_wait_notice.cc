#include "callog/screens/lock_wait_notice.h"

#include <string>

#include "toolkit/key_codes.h"

namespace {
constexpr int kNoticeRow = 24;
constexpr int kNoticeColumn = 14;
// Between the frame's sides, where the function bars run.
constexpr int kInsideFirst = 2;
constexpr int kInsideLast = 79;
}  // namespace

LockPatience LockWaitNotice::Patience() {
  LockPatience patience;
  patience.clock = &tk_.clock;
  patience.keep_waiting = [this](std::chrono::milliseconds waited) { return KeepWaiting(waited); };
  patience.ended = [this] { End(); };
  return patience;
}

bool LockWaitNotice::KeepWaiting(std::chrono::milliseconds waited) {
  // A short wait passes unseen, and a key typed meanwhile is left for the screen.
  if (waited < kLockWaitBeforeNotice) {
    tk_.screen.Console().Sleep(kLockPollInterval);
    return true;
  }
  if (!shown_) Show();
  clock_.Show(clock_.LastFace());
  tk_.keyboard.Idle(kLockPollInterval);
  // Other keys mean nothing here: only ESC ends the wait.
  while (tk_.keyboard.KeyReady()) {
    if (tk_.keyboard.WaitKey() == kKeyEsc) return false;
  }
  return true;
}

void LockWaitNotice::Show() {
  Screen& screen = tk_.screen;
  screen.SaveRect(kInsideFirst, kNoticeRow, kInsideLast, kNoticeRow, covered_bar_);
  screen.WriteAt(std::string(kInsideLast - kInsideFirst + 1, ' '), kNoticeRow, kInsideFirst, scheme_.normal_attr);
  screen.WriteAt(kLockWaitNoticeText, kNoticeRow, kNoticeColumn, scheme_.high_attr);
  shown_ = true;
}

void LockWaitNotice::End() {
  if (!shown_) return;
  tk_.screen.RestoreRect(kInsideFirst, kNoticeRow, kInsideLast, kNoticeRow, covered_bar_);
  tk_.screen.Present();
  shown_ = false;
}
