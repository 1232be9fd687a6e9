#pragma once
// Where the screen's standard output writes, and in what: the current window (screen
// columns and rows, inclusive; the whole screen to begin with) and the text attribute.
#include <cstdint>

class TextWindow {
 public:
  void Set(int x1, int y1, int x2, int y2);  // clipped to the screen; an empty one is ignored
  int Left() const { return x1_; }
  int Top() const { return y1_; }
  int Right() const { return x2_; }
  int Bottom() const { return y2_; }

  uint8_t Attr() const { return attr_; }
  void SetAttr(uint8_t attr) { attr_ = attr; }
  void HighIntensity();  // sets the intensity bit (0x08) of the text attribute
  void LowIntensity();   // clears it

 private:
  uint8_t attr_ = 0x07;
  int x1_ = 1, y1_ = 1, x2_ = 80, y2_ = 25;
};
