#include "toolkit/sound.h"

namespace {

constexpr int kLowestTone = 19;  // 18 Hz or less is below what the timer can make

}  // namespace

void Sound::PlayTone(int hertz) {
  if (hertz < kLowestTone) return;
  screen_.Console().PlayTone(hertz);
}

void Sound::StopTone() { screen_.Console().StopTone(); }

void Sound::Pause(int milliseconds) {
  screen_.Present();
  if (milliseconds > 0) screen_.Console().Sleep(std::chrono::milliseconds(milliseconds));
}
