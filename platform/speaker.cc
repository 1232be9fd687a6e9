#include "platform/speaker.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

namespace platform {
namespace {

constexpr long kTimerHertz = 1'193'180;  // the timer chip's clock, divided down to the tone

}  // namespace

ConsoleSpeaker::ConsoleSpeaker(int terminal_fd) : fd_(terminal_fd) {
  // Silencing the speaker is harmless and fails on anything that is not a console.
  available_ = ioctl(fd_, KIOCSOUND, 0) == 0;
}

ConsoleSpeaker::~ConsoleSpeaker() { Stop(); }

void ConsoleSpeaker::Start(int hertz) {
  if (!available_ || hertz <= 0) return;
  ioctl(fd_, KIOCSOUND, kTimerHertz / hertz);
  sounding_ = true;
}

void ConsoleSpeaker::Stop() {
  if (!available_ || !sounding_) return;
  ioctl(fd_, KIOCSOUND, 0);
  sounding_ = false;
}

}  // namespace platform
