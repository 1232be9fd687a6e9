/*
 * Clips and stores the output window, and switches one bit of its attribute.
 */
#include "toolkit/text_window.h"

#include <algorithm>

#include "platform/screen_memory.h"

namespace {

constexpr uint8_t kIntensityBit = 0x08;

}  // namespace

void TextWindow::Set(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 1), y1 = std::max(y1, 1);
  x2 = std::min(x2, platform::kScreenColumns), y2 = std::min(y2, platform::kScreenRows);
  // The fields are still untouched here. Columns 70 to 90 become 70 to 80, but 85 to 90 are
  // refused.
  if (x1 > x2 || y1 > y2) return;  // an empty window keeps the old one
  x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
}

void TextWindow::HighIntensity() { attr_ |= kIntensityBit; }
void TextWindow::LowIntensity() { attr_ &= static_cast<uint8_t>(~kIntensityBit); }
