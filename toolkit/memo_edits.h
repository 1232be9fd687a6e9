#pragma once
// What the editing keys do to a memo's text at the cursor. Each edit moves the
// cursor with the text it changes. An edit that would take the text past its byte or
// line limit is undone whole and refused; in a read-only text every edit is refused.
#include <cstdint>
#include <functional>

#include "toolkit/line_edit_model.h"  // EditResult
#include "toolkit/memo_layout.h"
#include "toolkit/memo_text.h"

class MemoEdits {
 public:
  explicit MemoEdits(const MemoLayout& layout) : layout_(layout) {}

  // Typing a character, or blanks up to the next tab stop: a line grown past the
  // margin wraps.
  EditResult Type(MemoText& text, MemoPosition& cursor, uint8_t ch, bool insert) const;
  EditResult Tab(MemoText& text, MemoPosition& cursor, bool insert) const;
  EditResult SplitLine(MemoText& text, MemoPosition& cursor) const;
  // Backspace and Del; at a line's start or end they join it with its neighbour.
  EditResult DeleteBefore(MemoText& text, MemoPosition& cursor) const;
  EditResult DeleteAt(MemoText& text, MemoPosition& cursor) const;
  EditResult DeleteLine(MemoText& text, MemoPosition& cursor) const;

 private:
  // Runs `change` (false: nothing to do); undoes it and refuses when it breaks a
  // limit the text kept.
  EditResult Apply(MemoText& text, MemoPosition& cursor, const std::function<bool()>& change) const;
  void TypeOne(MemoText& text, MemoPosition& cursor, uint8_t ch, bool insert) const;
  void WrapFrom(MemoText& text, MemoPosition& cursor, int line) const;

  MemoLayout layout_;
};
