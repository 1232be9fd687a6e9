/*
 * Moves the cursor, pulling places off the screen to the nearest edge.
 */
#include "toolkit/screen_cursor.h"

#include <algorithm>

void ScreenCursor::MoveTo(int column, int row) {
  cursor_.column = std::clamp(column, 1, platform::kScreenColumns);
  cursor_.row = std::clamp(row, 1, platform::kScreenRows);
}
