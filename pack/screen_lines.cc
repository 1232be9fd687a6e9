/*
 * Rows are gathered first and converted after, since only then is it known which empty ones are
 * last.
 */
#include "pack/screen_lines.h"

#include <vector>

#include "platform/cp437.h"

std::string ScreenLines(const platform::ScreenMemory& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    std::string text = screen.RowText(row);
    // A row of spaces only gives npos, which plus 1 wraps to 0: all of it goes.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(std::move(text));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();

  std::string lines;
  for (const std::string& row : rows) {
    for (unsigned char ch : row) platform::AppendUtf8(lines, platform::Cp437ToUnicode(ch));
    lines += '\n';
  }
  return lines;
}
