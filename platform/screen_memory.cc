#include "platform/screen_memory.h"

namespace platform {
namespace {

bool OnScreen(int row, int column) {
  return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
}

int IndexOf(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }

}  // namespace

void ScreenMemory::Put(int row, int column, Cell cell) {
  if (OnScreen(row, column)) cells_[IndexOf(row, column)] = cell;
}

Cell ScreenMemory::At(int row, int column) const {
  return OnScreen(row, column) ? cells_[IndexOf(row, column)] : Cell{};
}

std::string ScreenMemory::RowText(int row) const {
  std::string text(kScreenColumns, ' ');
  for (int column = 1; column <= kScreenColumns; ++column) {
    text[column - 1] = static_cast<char>(At(row, column).ch);
  }
  return text;
}

}  // namespace platform
