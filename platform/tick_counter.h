#pragma once
// The BIOS timer tick count: set by the program, then advanced by the monotonic clock
// at 1193180 / 65536 ticks a second, wrapping to 0 after 1573039 (midnight). Read as
// one consistent 32-bit value.
#include <cstdint>

#include "platform/clock.h"

namespace platform {

constexpr uint32_t kTicksPerDay = 1573040;  // 0 .. 1573039

class TickCounter {
 public:
  explicit TickCounter(Clock& clock) : clock_(clock) {}
  void Set(uint32_t ticks);
  uint32_t Read() const;

 private:
  Clock& clock_;
  uint32_t base_ticks_ = 0;
  int64_t base_micros_ = 0;
};

}  // namespace platform
