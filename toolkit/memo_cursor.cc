/*
 * Moves the memo cursor through the stored text and scrolls the window after it. Sideways moves
 * work on stored lines through MemoText, while up and down moves work on display rows through
 * MemoWrap. The first vertical move records a goal column that lasts until ForgetGoal, so other
 * keys must call that. Moves do not settle the scroll themselves: KeepInView has to run after them
 * and before drawing.
 */
#include "toolkit/memo_cursor.h"

#include <algorithm>
#include <vector>

EditResult MemoCursor::Left(const MemoText& text) {
  if (text.AtStart(place_)) return EditResult::kIgnored;
  place_ = text.Before(place_);
  return EditResult::kChanged;
}

EditResult MemoCursor::Right(const MemoText& text) {
  if (text.AtEnd(place_)) return EditResult::kIgnored;
  place_ = text.After(place_);
  return EditResult::kChanged;
}

EditResult MemoCursor::LineStart() {
  place_.column = 0;
  return EditResult::kChanged;
}

EditResult MemoCursor::LineEnd(const MemoText& text) {
  // The column one past the last character is a valid place, where typing appends.
  place_.column = text.LineLength(place_.line);
  return EditResult::kChanged;
}

EditResult MemoCursor::TextStart() {
  place_ = {0, 0};
  return EditResult::kChanged;
}

EditResult MemoCursor::TextEnd(const MemoText& text) {
  place_ = {text.LineCount() - 1, text.LineLength(text.LineCount() - 1)};
  return EditResult::kChanged;
}

// Both loops look at the character before the cursor: the first passes what lies between words,
// the second the word itself, so the cursor stops on its first character.
EditResult MemoCursor::WordLeft(const MemoText& text) {
  while (!text.AtStart(place_) && !text.IsWordCharacterAt(text.Before(place_))) place_ = text.Before(place_);
  while (!text.AtStart(place_) && text.IsWordCharacterAt(text.Before(place_))) place_ = text.Before(place_);
  return EditResult::kChanged;
}

EditResult MemoCursor::WordRight(const MemoText& text) {
  while (!text.AtEnd(place_) && text.IsWordCharacterAt(place_)) place_ = text.After(place_);
  while (!text.AtEnd(place_) && !text.IsWordCharacterAt(place_)) place_ = text.After(place_);
  return EditResult::kChanged;
}

EditResult MemoCursor::Up(const MemoText& text, const MemoWrap& wrap) {
  MoveRows(text, wrap, -1);
  return EditResult::kChanged;
}

EditResult MemoCursor::Down(const MemoText& text, const MemoWrap& wrap) {
  MoveRows(text, wrap, 1);
  return EditResult::kChanged;
}

EditResult MemoCursor::PageUp(const MemoText& text, const MemoWrap& wrap) {
  // The window and the cursor move by the same number of rows, so the cursor keeps its place in
  // the window unless one hits a limit. With height 11, top 20 and cursor row 25 become 9 and 14.
  top_ = std::max(top_ - height_, 0);
  MoveRows(text, wrap, -height_);
  return EditResult::kChanged;
}

EditResult MemoCursor::PageDown(const MemoText& text, const MemoWrap& wrap) {
  // This may pass the end of the text; KeepInView brings it back.
  top_ += height_;
  MoveRows(text, wrap, height_);
  return EditResult::kChanged;
}

void MemoCursor::MoveRows(const MemoText& text, const MemoWrap& wrap, int rows) {
  // Kept across moves, so a short row does not lose the column: with goal 30, a row of length 5
  // gives column 5 and a longer one after it gives 30 again.
  if (goal_column_ < 0) goal_column_ = wrap.ColumnInRow(text, place_);
  const std::vector<MemoDisplayRow> all = wrap.Rows(text);
  // Moves past either end stop at the first or last row. The clamp needs at least one display row.
  const int target = std::clamp(wrap.RowOf(text, place_) + rows, 0, static_cast<int>(all.size()) - 1);
  const MemoDisplayRow& row = all[static_cast<size_t>(target)];
  // On a row that continues on the next, its end is the next row's start.
  const int last_column = row.last_of_line ? row.length : row.length - 1;
  place_ = {row.line, row.start + std::min(goal_column_, last_column)};
}

void MemoCursor::KeepInView(const MemoText& text, const MemoWrap& wrap) {
  const int total = static_cast<int>(wrap.Rows(text).size());
  // The top stops where the last row meets the window's bottom: 30 rows in a height of 11 allow at
  // most 19. A text shorter than the window stays at 0.
  top_ = std::clamp(top_, 0, std::max(total - height_, 0));
  const int row = wrap.RowOf(text, place_);
  if (row < top_) top_ = row;
  // Scrolls just far enough: cursor row 25 with height 11 gives top 15, showing rows 15 to 25.
  if (row >= top_ + height_) top_ = row - height_ + 1;
}
