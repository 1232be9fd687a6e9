#pragma once
// The rows of the call list on the screen: a page of them from one source and the one
// highlighted, moved by the keypad. A move reads only the rows it brings onto the page.
#include <cstdint>
#include <optional>
#include <vector>

#include "callog/screens/call_list_source.h"

enum class ListMove { kUp, kDown, kPageUp, kPageDown, kHome, kEnd };

class CallListPage {
 public:
  static constexpr int kRows = 18;  // rows 4 to 21 of the frame

  // The page with the row at `key` highlighted, or the nearest after it, else the
  // nearest before it; the page starts there and is filled from before it when the
  // source ends first.
  void OpenAt(CallListSource& source, int64_t key);
  // False when the move cannot go on (Up on the first row, Down on the last, PgUp on
  // the first page's first row, PgDn on the last page's last row): nothing changed.
  // PgUp and PgDn bring up to a page of rows and keep the highlight on its screen row.
  bool Move(CallListSource& source, ListMove move);

  const std::vector<ListRow>& Rows() const { return rows_; }
  int Highlight() const { return highlight_; }
  const ListRow* Current() const { return rows_.empty() ? nullptr : &rows_[static_cast<size_t>(highlight_)]; }

 private:
  // Rows `got`, nearest first, at the end of the page (direction +1) or at its start (-1),
  // as many rows dropped from the other end as the page then holds beyond kRows.
  void Bring(std::vector<ListRow>& got, int direction);

  std::vector<ListRow> rows_;
  int highlight_ = 0;
  std::vector<ListRow> got_;
};
