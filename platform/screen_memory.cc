/*
 * Turns one row of cells into an 80-byte string, blank for rows outside 1..25.
 */
#include "platform/screen_memory.h"

namespace platform {

std::string ScreenMemory::RowText(int row) const {
  std::string text(kScreenColumns, ' ');
  for (int column = 1; column <= kScreenColumns; ++column) {
    text[column - 1] = static_cast<char>(At(row, column).ch);
  }
  return text;
}

}  // namespace platform
