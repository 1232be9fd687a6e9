#pragma once
// The cells of a rectangle of the screen, put back as they were when the guard goes:
// whatever a prompt or a box is drawn over comes back exactly, however it is left.
#include <vector>

#include "toolkit/screen.h"

class CoveredArea {
 public:
  // Columns x1..x2 of rows y1..y2, from 1, both ends included.
  CoveredArea(Screen& screen, int x1, int y1, int x2, int y2) : screen_(screen), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {
    screen_.SaveRect(x1_, y1_, x2_, y2_, cells_);
  }
  ~CoveredArea() { screen_.RestoreRect(x1_, y1_, x2_, y2_, cells_); }
  CoveredArea(const CoveredArea&) = delete;
  CoveredArea& operator=(const CoveredArea&) = delete;

 private:
  Screen& screen_;
  int x1_, y1_, x2_, y2_;
  std::vector<uint8_t> cells_;
};
