/*
 * Computes display rows from the stored lines on every call and keeps no result, so an edit needs
 * no update here; the width must be at least 1.
 */
#include "toolkit/memo_wrap.h"

#include <algorithm>

int MemoWrap::RowsOfLine(const MemoText& text, int line) const {
  const int length = text.LineLength(line);
  // Rounds up: at width 76, 76 characters take one row and 77 take two.
  return length == 0 ? 1 : (length + width_ - 1) / width_;
}

std::vector<MemoDisplayRow> MemoWrap::Rows(const MemoText& text) const {
  std::vector<MemoDisplayRow> rows;
  for (int line = 0; line < text.LineCount(); ++line) {
    const int length = text.LineLength(line);
    const int count = RowsOfLine(text, line);
    for (int k = 0; k < count; ++k) {
      rows.push_back({line, k * width_, std::min(width_, length - k * width_), k == count - 1});
    }
  }
  return rows;
}

int MemoWrap::RowOf(const MemoText& text, MemoPosition p) const {
  int row = 0;
  for (int line = 0; line < p.line; ++line) row += RowsOfLine(text, line);
  // The cap keeps the end of a full line on its last row: at width 76, column 76 of 76 characters
  // is row 0, not row 1.
  return row + std::min(p.column / width_, RowsOfLine(text, p.line) - 1);
}

int MemoWrap::ColumnInRow(const MemoText& text, MemoPosition p) const {
  return p.column - std::min(p.column / width_, RowsOfLine(text, p.line) - 1) * width_;
}
