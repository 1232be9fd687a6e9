#pragma once
// The screen's cursor: where it is, its shape, and the one saved copy of both.
#include "platform/screen_memory.h"

class ScreenCursor {
 public:
  const platform::Cursor& State() const { return cursor_; }
  int Column() const { return cursor_.column; }
  int Row() const { return cursor_.row; }
  void MoveTo(int column, int row);  // absolute, clamped to the screen

  void Line() { cursor_.shape = platform::CursorShape::kLine; }
  void Half() { cursor_.shape = platform::CursorShape::kHalf; }
  void Off() { cursor_.shape = platform::CursorShape::kOff; }

  // Puts back a state taken with State(): a box that hides the cursor, then leaves.
  void SetState(const platform::Cursor& state) { cursor_ = state; }

  void Save() { saved_ = cursor_; }
  void Restore() { cursor_ = saved_; }

 private:
  platform::Cursor cursor_;
  platform::Cursor saved_;
};
