#pragma once
// The wrap of a memo's stored lines into display rows of the window's width: a line
// longer than the width shows on several rows, an empty one on one row.
#include <vector>

#include "toolkit/memo_text.h"

struct MemoDisplayRow {
  int line;    // index of the stored line
  int start;   // its first character
  int length;  // characters shown
  bool last_of_line;
};

class MemoWrap {
 public:
  explicit MemoWrap(int width) : width_(width) {}

  std::vector<MemoDisplayRow> Rows(const MemoText& text) const;
  // Where a place shows: display row index, and column within the row (from 0; equal
  // to the width at the end of a full row).
  int RowOf(const MemoText& text, MemoPosition p) const;
  int ColumnInRow(const MemoText& text, MemoPosition p) const;

 private:
  int RowsOfLine(const MemoText& text, int line) const;

  int width_;
};
