/*
 * Writes text, frames and saved rectangles into screen memory, which reaches the console only
 * through Present. The absolute writes take their own place and attribute and leave cursor and
 * window alone. Write works at the cursor inside the current window, wrapping at its right edge
 * and scrolling it at the bottom. Rows and columns count from 1.
 */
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

constexpr uint8_t kMarkByte = 1;  // WriteMarked's attribute switch

}  // namespace

Screen::Screen(platform::Console& console) : console_(console) {}

int Screen::VideoMode() const { return console_.HasColours() ? 3 : 7; }

// Text runs on through screen memory as on the PC: past column 80 into the next
// row, and no further than the last cell.
void Screen::WriteAt(std::string_view text, int row, int column, uint8_t attr) {
  // Counts cells from 0 across the whole screen, so row 2, column 1 is cell 80 and running past
  // column 80 needs no special case.
  int cell = (row - 1) * kScreenColumns + (column - 1);
  for (char c : text) {
    // Cells off the screen are skipped but still counted, so a text starting before the first cell
    // shows its tail in the right place.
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
      // The mark does not advance the cell, so the text after it closes up; an unpaired mark holds
      // to the end of the text.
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
  // A frame needs at least two columns and two rows; this also keeps width - 2 below from going
  // negative.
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
    // An odd remainder leaves the title one cell to the left: with x1 = 1, x2 = 10 and three
    // characters, it starts at 1 + 7 / 2 = 4.
    memory_.Put(y1, x1 + (width - length) / 2 + i, Cell{static_cast<uint8_t>(shown[i]), title_attr});
  }
}

void Screen::ClearWindow() {
  const TextWindow& w = window_;
  for (int row = w.Top(); row <= w.Bottom(); ++row) {
    for (int column = w.Left(); column <= w.Right(); ++column) memory_.Put(row, column, Cell{' ', w.Attr()});
  }
  // MoveTo takes the column first, while Put and At take the row first.
  cursor_.MoveTo(w.Left(), w.Top());
}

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
      // The rectangle must have the width it was saved with, since the buffer holds no dimensions
      // and cells are refilled purely in order.
      if (at + 1 >= buffer.size()) return;  // a short buffer restores what it holds
      memory_.Put(row, column, Cell{buffer[at], buffer[at + 1]});
      at += 2;
    }
  }
}

void Screen::ScrollWindowUp() {
  const TextWindow& w = window_;
  // Rows are copied from the top down so that each is read before it is overwritten; the top row's
  // content is lost.
  for (int row = w.Top(); row < w.Bottom(); ++row) {
    for (int column = w.Left(); column <= w.Right(); ++column) memory_.Put(row, column, memory_.At(row + 1, column));
  }
  for (int column = w.Left(); column <= w.Right(); ++column) memory_.Put(w.Bottom(), column, Cell{' ', w.Attr()});
}

void Screen::NewLine() {
  if (cursor_.Row() < window_.Bottom()) {
    // The column is kept, so a line feed alone goes straight down; returning to the left edge
    // takes a CR.
    cursor_.MoveTo(cursor_.Column(), cursor_.Row() + 1);
  } else {
    // The cursor stays where it is while the text moves up beneath it.
    ScrollWindowUp();
  }
}

void Screen::Write(std::string_view text) {
  constexpr char kBell = 7, kBackspace = 8, kLineFeed = 10, kCarriageReturn = 13;
  for (char c : text) {
    switch (c) {
      case kBell: console_.Beep(); break;
      case kBackspace:
        // Steps back without erasing, and stops at the window's left edge rather than going up a
        // row.
        if (cursor_.Column() > window_.Left()) cursor_.MoveTo(cursor_.Column() - 1, cursor_.Row());
        break;
      case kLineFeed: NewLine(); break;
      case kCarriageReturn: cursor_.MoveTo(window_.Left(), cursor_.Row()); break;
      default:
        memory_.Put(cursor_.Row(), cursor_.Column(), Cell{static_cast<uint8_t>(c), window_.Attr()});
        if (cursor_.Column() < window_.Right()) {
          cursor_.MoveTo(cursor_.Column() + 1, cursor_.Row());
        } else {  // the line is full: on to the next, as the PC does
          // Wrapping happens as soon as the last column is filled, so a character in the window's
          // bottom right cell scrolls at once.
          cursor_.MoveTo(window_.Left(), cursor_.Row());
          NewLine();
        }
    }
  }
}

void Screen::WriteLine(std::string_view text) {
  Write(text);
  // After a text that exactly fills the row, the cursor has already moved down, so this CR LF
  // leaves an empty row.
  Write("\r\n");
}

void Screen::Present() {
  // Runs first so that what it writes into screen memory is part of this present; it must not call
  // Present itself, which would run it again.
  if (before_present_) before_present_();
  console_.Present(memory_, cursor_.State());
}
