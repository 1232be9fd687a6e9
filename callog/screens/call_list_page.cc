/*
 * Keeps a window of at most kRows rows of a longer list, with a highlight in it, and asks the
 * source just for the rows it lacks. OpenAt fills the window and Move shifts it, mostly through
 * Bring, which joins new rows on and trims the far end. rows_ stays in list order, while got_
 * holds the latest fetch, nearest row first.
 */
#include "callog/screens/call_list_page.h"

#include <algorithm>
#include <iterator>

void CallListPage::OpenAt(CallListSource& source, int64_t key) {
  // Collect starts beyond the key it is given, so key - 1 lets the row at `key` itself come first.
  source.Collect(key - 1, +1, kRows, rows_);
  highlight_ = 0;
  if (static_cast<int>(rows_.size()) < kRows) {
    const bool none_after = rows_.empty();
    // With 3 rows from `key` on, kRows - 3 are asked for before it; if 5 come, the row at `key`
    // moves to index 5.
    source.Collect(rows_.empty() ? key : rows_.front().key, -1, kRows - static_cast<int>(rows_.size()), got_);
    Bring(got_, -1);
    // The rows before `key` came first; the highlight stays on the row at `key`, or on
    // the last row when none lies from `key` on.
    highlight_ = none_after ? static_cast<int>(rows_.size()) - 1 : static_cast<int>(got_.size());
    highlight_ = std::max(highlight_, 0);
  }
}

bool CallListPage::Move(CallListSource& source, ListMove move) {
  const int last = static_cast<int>(rows_.size()) - 1;
  switch (move) {
    case ListMove::kDown:
      if (highlight_ < last) {
        ++highlight_;
        return true;
      }
      if (rows_.empty()) return false;
      source.Collect(rows_.back().key, +1, 1, got_);
      if (got_.empty()) return false;
      Bring(got_, +1);
      highlight_ = static_cast<int>(rows_.size()) - 1;
      return true;
    case ListMove::kUp:
      if (highlight_ > 0) {
        --highlight_;
        return true;
      }
      if (rows_.empty()) return false;
      source.Collect(rows_.front().key, -1, 1, got_);
      if (got_.empty()) return false;
      Bring(got_, -1);
      highlight_ = 0;
      return true;
    case ListMove::kPageDown:
      if (rows_.empty()) return false;
      source.Collect(rows_.back().key, +1, kRows, got_);
      if (got_.empty()) {
        if (highlight_ == last) return false;
        highlight_ = last;
        return true;
      }
      // The highlight keeps its index: with a full window and 4 rows left, the window slides by 4
      // and the highlight lands 4 calls further on.
      Bring(got_, +1);
      return true;
    case ListMove::kPageUp:
      if (rows_.empty()) return false;
      source.Collect(rows_.front().key, -1, kRows, got_);
      if (got_.empty()) {
        if (highlight_ == 0) return false;
        highlight_ = 0;
        return true;
      }
      Bring(got_, -1);
      return true;
    case ListMove::kHome:
      source.Collect(std::nullopt, +1, kRows, rows_);
      highlight_ = 0;
      return true;
    case ListMove::kEnd:
      source.Collect(std::nullopt, -1, kRows, rows_);
      std::reverse(rows_.begin(), rows_.end());
      highlight_ = std::max(0, static_cast<int>(rows_.size()) - 1);
      return true;
  }
  return false;
}

// Moves the rows out of `got` but leaves its size, which OpenAt still reads afterwards.
void CallListPage::Bring(std::vector<ListRow>& got, int direction) {
  if (direction > 0) {
    rows_.insert(rows_.end(), std::make_move_iterator(got.begin()), std::make_move_iterator(got.end()));
    const auto beyond = static_cast<ptrdiff_t>(rows_.size()) - kRows;
    if (beyond > 0) rows_.erase(rows_.begin(), rows_.begin() + beyond);
  } else {
    rows_.insert(rows_.begin(), std::make_move_iterator(got.rbegin()), std::make_move_iterator(got.rend()));
    if (static_cast<int>(rows_.size()) > kRows) rows_.resize(kRows);
  }
  highlight_ = std::min(highlight_, std::max(0, static_cast<int>(rows_.size()) - 1));
}
