#include "toolkit/screen.h"

#include <algorithm>

namespace {

using platform::Cell;
using platform::kScreenColumns;
using platform::kScreenRows;

// Frame characters of code page 437: double top and bottom, single sides.
constexpr uint8_t kFrameTopLeft = 0xD5;      // ╒
constexpr uint8_t kFrameTopRight = 0xB8;     // ╕
constexpr uint8_t kFrameBottomLeft = 0xD4;   // ╘
constexpr uint8_t kFrameBottomRight = 0xBE;  // ╛
constexpr uint8_t kFrameDouble = 0xCD;       // ═
constexpr uint8_t kFrameSingle = 0xB3;       // │

constexpr uint8_t kIntensityBit = 0x08;
constexpr uint8_t kMarkByte = 1;  // WriteMarked's attribute switch

struct Rect {
  int x1, y1, x2, y2;
};

// A rectangle clipped to the screen; empty (x1 > x2 or y1 > y2) when nothing is left.
Rect ClipToScreen(int x1, int y1, int x2, int y2) {
  return {std::max(x1, 1), std::max(y1, 1), std::min(x2, kScreenColumns), std::min(y2, kScreenRows)};
}

}  // namespace

Screen::Screen(platform::Console& console) : console_(console) {}

int Screen::VideoMode() const { return console_.HasColours() ? 3 : 7; }

// Text runs on through screen memory as on the PC: past column 80 into the next
// row, and no further than the last cell.
void Screen::WriteAt(std::string_view text, int row, int column, uint8_t attr) {
  int cell = (row - 1) * kScreenColumns + (column - 1);
  for (char c : text) {
    if (cell >= 0 && cell < kScreenColumns * kScreenRows) {
      memory_.Put(cell / kScreenColumns + 1, cell % kScreenColumns + 1, Cell{static_cast<uint8_t>(c), attr});
    }
    ++cell;
  }
}

void Screen::WriteMarked(std::string_view text, int row, int column, const uint8_t attrs[2]) {
  int which = 0;
  int cell = (row - 1) * kScreenColumns + (column - 1);
  for (char c : text) {
    if (static_cast<uint8_t>(c) == kMarkByte) {
      which = 1 - which;
      continue;
    }
    if (cell >= 0 && cell < kScreenColumns * kScreenRows) {
      memory_.Put(cell / kScreenColumns + 1, cell % kScreenColumns + 1, Cell{static_cast<uint8_t>(c), attrs[which]});
    }
    ++cell;
  }
}

void Screen::DrawFrame(int x1, int y1, int x2, int y2, uint8_t frame_attr, uint8_t title_attr, std::string_view title) {
  if (x2 <= x1 || y2 <= y1) return;
  const auto put = [&](int row, int column, uint8_t ch) { memory_.Put(row, column, Cell{ch, frame_attr}); };
  put(y1, x1, kFrameTopLeft);
  put(y1, x2, kFrameTopRight);
  put(y2, x1, kFrameBottomLeft);
  put(y2, x2, kFrameBottomRight);
  for (int column = x1 + 1; column < x2; ++column) {
    put(y1, column, kFrameDouble);
    put(y2, column, kFrameDouble);
  }
  for (int row = y1 + 1; row < y2; ++row) {
    put(row, x1, kFrameSingle);
    put(row, x2, kFrameSingle);
  }
  const int width = x2 - x1 + 1;
  const std::string_view shown = title.substr(0, static_cast<size_t>(width - 2));
  const int length = static_cast<int>(shown.size());
  for (int i = 0; i < length; ++i) {
    memory_.Put(y1, x1 + (width - length) / 2 + i, Cell{static_cast<uint8_t>(shown[i]), title_attr});
  }
}

void Screen::SetWindow(int x1, int y1, int x2, int y2) {
  const Rect r = ClipToScreen(x1, y1, x2, y2);
  if (r.x1 > r.x2 || r.y1 > r.y2) return;  // an empty window keeps the old one
  win_x1_ = r.x1, win_y1_ = r.y1, win_x2_ = r.x2, win_y2_ = r.y2;
}

void Screen::ClearWindow() {
  for (int row = win_y1_; row <= win_y2_; ++row) {
    for (int column = win_x1_; column <= win_x2_; ++column) memory_.Put(row, column, Cell{' ', text_attr_});
  }
  cursor_.column = win_x1_;
  cursor_.row = win_y1_;
}

void Screen::SetTextAttr(uint8_t attr) { text_attr_ = attr; }
void Screen::HighIntensity() { text_attr_ |= kIntensityBit; }
void Screen::LowIntensity() { text_attr_ &= static_cast<uint8_t>(~kIntensityBit); }

void Screen::SaveRect(int x1, int y1, int x2, int y2, std::vector<uint8_t>& buffer) const {
  buffer.clear();
  for (int row = y1; row <= y2; ++row) {
    for (int column = x1; column <= x2; ++column) {
      const Cell cell = memory_.At(row, column);
      buffer.push_back(cell.ch);
      buffer.push_back(cell.attr);
    }
  }
}

void Screen::RestoreRect(int x1, int y1, int x2, int y2, const std::vector<uint8_t>& buffer) {
  size_t at = 0;
  for (int row = y1; row <= y2; ++row) {
    for (int column = x1; column <= x2; ++column) {
      if (at + 1 >= buffer.size()) return;  // a short buffer restores what it holds
      memory_.Put(row, column, Cell{buffer[at], buffer[at + 1]});
      at += 2;
    }
  }
}

void Screen::SaveCursor() { saved_cursor_ = cursor_; }
void Screen::RestoreCursor() { cursor_ = saved_cursor_; }

void Screen::MoveCursor(int column, int row) {
  cursor_.column = std::clamp(column, 1, kScreenColumns);
  cursor_.row = std::clamp(row, 1, kScreenRows);
}

void Screen::CursorLine() { cursor_.shape = platform::CursorShape::kLine; }
void Screen::CursorHalf() { cursor_.shape = platform::CursorShape::kHalf; }
void Screen::CursorOff() { cursor_.shape = platform::CursorShape::kOff; }

void Screen::ScrollWindowUp() {
  for (int row = win_y1_; row < win_y2_; ++row) {
    for (int column = win_x1_; column <= win_x2_; ++column) memory_.Put(row, column, memory_.At(row + 1, column));
  }
  for (int column = win_x1_; column <= win_x2_; ++column) memory_.Put(win_y2_, column, Cell{' ', text_attr_});
}

void Screen::NewLine() {
  if (cursor_.row < win_y2_) {
    ++cursor_.row;
  } else {
    ScrollWindowUp();
  }
}

void Screen::Write(std::string_view text) {
  constexpr char kBell = 7, kBackspace = 8, kLineFeed = 10, kCarriageReturn = 13;
  for (char c : text) {
    switch (c) {
      case kBell: console_.Beep(); break;
      case kBackspace:
        if (cursor_.column > win_x1_) --cursor_.column;
        break;
      case kLineFeed: NewLine(); break;
      case kCarriageReturn: cursor_.column = win_x1_; break;
      default:
        memory_.Put(cursor_.row, cursor_.column, Cell{static_cast<uint8_t>(c), text_attr_});
        if (++cursor_.column > win_x2_) {  // the line is full: on to the next, as the PC does
          cursor_.column = win_x1_;
          NewLine();
        }
    }
  }
}

void Screen::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Screen::Present() {
  if (before_present_) before_present_();
  console_.Present(memory_, cursor_);
}
