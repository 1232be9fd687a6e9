#include "toolkit/keyboard.h"

namespace {

// During long work the screen goes out at most this often, so that live counters
// show without flooding a slow terminal line.
constexpr int64_t kPresentIntervalMicros = 50'000;

}  // namespace

Keyboard::Keyboard(Screen& screen, platform::Clock& clock) : screen_(screen), clock_(clock) {}

void Keyboard::PresentNow() {
  screen_.Present();
  last_present_micros_ = clock_.MonotonicMicros();
}

void Keyboard::PresentWhenDue() {
  if (clock_.MonotonicMicros() - last_present_micros_ >= kPresentIntervalMicros) PresentNow();
}

uint16_t Keyboard::WaitKey() {
  PresentNow();
  return screen_.Console().ReadKey();
}

void Keyboard::Idle(std::chrono::milliseconds max_wait) {
  PresentNow();
  screen_.Console().Idle(max_wait);
}
