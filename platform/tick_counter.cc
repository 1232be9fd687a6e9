#include "platform/tick_counter.h"

namespace platform {
namespace {

// The timer chip runs at 1193180 Hz and ticks every 65536 of its cycles.
constexpr int64_t kTimerHertz = 1'193'180;
constexpr int64_t kTimerDivisor = 65'536;
constexpr int64_t kMicrosPerSecond = 1'000'000;

}  // namespace

void TickCounter::Set(uint32_t ticks) {
  base_ticks_ = ticks % kTicksPerDay;
  base_micros_ = clock_.MonotonicMicros();
}

uint32_t TickCounter::Read() const {
  int64_t elapsed = clock_.MonotonicMicros() - base_micros_;
  if (elapsed < 0) elapsed = 0;
  // elapsed x 1193180 stays inside 64 bits for some 240 years of running.
  const int64_t ticks = elapsed * kTimerHertz / (kTimerDivisor * kMicrosPerSecond);
  return static_cast<uint32_t>((base_ticks_ + ticks) % kTicksPerDay);
}

}  // namespace platform
