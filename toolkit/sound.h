#pragma once
// Tones and pauses. Pauses keep their length; they present the screen first so what
// was written shows while the program waits.
#include "toolkit/screen.h"

class Sound {
 public:
  explicit Sound(Screen& screen) : screen_(screen) {}
  void PlayTone(int hertz);  // 18 Hz or less is ignored
  void StopTone();
  void Pause(int milliseconds);

 private:
  Screen& screen_;
};
