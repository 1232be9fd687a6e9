#pragma once
// Screen memory: the 80 x 25 cells of a code-page-437 character and a PC text
// attribute that every screen operation writes and every console presents.
#include <array>
#include <cstdint>
#include <string>

namespace platform {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { kOff, kLine, kHalf };

struct Cursor {
  int row = 1;     // 1..25
  int column = 1;  // 1..80
  CursorShape shape = CursorShape::kLine;
  bool operator==(const Cursor&) const = default;
};

class ScreenMemory {
 public:
  // Rows and columns count from 1; writes outside the screen are clipped, reads give a
  // blank. Inline: a scroll of the screen goes through every cell.
  void Put(int row, int column, Cell cell) {
    if (OnScreen(row, column)) cells_[IndexOf(row, column)] = cell;
  }
  Cell At(int row, int column) const { return OnScreen(row, column) ? cells_[IndexOf(row, column)] : Cell{}; }
  // The characters of one row (columns 1..80) as bytes, for tests and captures.
  std::string RowText(int row) const;
  bool operator==(const ScreenMemory&) const = default;

 private:
  static bool OnScreen(int row, int column) {
    return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
  }
  static int IndexOf(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }

  std::array<Cell, kScreenColumns * kScreenRows> cells_{};
};

}  // namespace platform
