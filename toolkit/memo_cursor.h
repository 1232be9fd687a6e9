#pragma once
// The memo editor's cursor and scroll: where the cursor is in the stored text, the
// first display row in the window, and the column that Up and Down aim at. Each
// move gives kChanged, or kIgnored when the cursor cannot go that way.
#include "toolkit/line_edit_model.h"  // EditResult
#include "toolkit/memo_text.h"
#include "toolkit/memo_wrap.h"

class MemoCursor {
 public:
  explicit MemoCursor(int height) : height_(height) {}  // the window's rows

  MemoPosition Place() const { return place_; }
  MemoPosition& Place() { return place_; }  // edits move it with the text
  int TopRow() const { return top_; }
  // Any key but Up, Down, PgUp and PgDn: the next of those aims at the cursor's column.
  void ForgetGoal() { goal_column_ = -1; }

  EditResult Left(const MemoText& text);
  EditResult Right(const MemoText& text);
  EditResult LineStart();
  EditResult LineEnd(const MemoText& text);
  EditResult TextStart();
  EditResult TextEnd(const MemoText& text);
  EditResult WordLeft(const MemoText& text);
  EditResult WordRight(const MemoText& text);
  EditResult Up(const MemoText& text, const MemoWrap& wrap);
  EditResult Down(const MemoText& text, const MemoWrap& wrap);
  EditResult PageUp(const MemoText& text, const MemoWrap& wrap);
  EditResult PageDown(const MemoText& text, const MemoWrap& wrap);

  // Scrolls so that the cursor's row is in the window and the window not past the text.
  void KeepInView(const MemoText& text, const MemoWrap& wrap);

 private:
  // Moves the cursor `rows` display rows (negative: up), aiming at goal_column_.
  void MoveRows(const MemoText& text, const MemoWrap& wrap, int rows);

  int height_;
  MemoPosition place_;
  int top_ = 0;           // first display row in the window
  int goal_column_ = -1;  // column in row that Up and Down aim at; -1: take the cursor's
};
