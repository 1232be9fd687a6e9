#pragma once
// The memo editor's model: the stored text, the edits done to it, its wrap into
// display rows, and the cursor with the scroll position; HandleKey hands each key to
// the part that does it. An edit that would take the text past its byte or line limit
// is undone whole; in a read-only text every edit is refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/line_edit_model.h"  // EditResult
#include "toolkit/memo_cursor.h"
#include "toolkit/memo_edits.h"
#include "toolkit/memo_layout.h"
#include "toolkit/memo_text.h"
#include "toolkit/memo_wrap.h"

class MemoModel {
 public:
  // `text` holds lines ended by CR LF. The cursor starts at the top.
  MemoModel(std::string_view text, const MemoLayout& layout, bool insert);

  EditResult HandleKey(uint16_t key);

  std::string Text() const { return text_.Joined(); }  // lines joined by CR LF
  int ByteCount() const { return text_.ByteCount(); }
  int LineCount() const { return text_.LineCount(); }
  const std::vector<std::string>& Lines() const { return text_.Lines(); }
  MemoPosition CursorPosition() const { return cursor_.Place(); }
  bool Insert() const { return insert_; }

  std::vector<MemoDisplayRow> DisplayRows() const { return wrap_.Rows(text_); }
  int TopRow() const { return cursor_.TopRow(); }
  // Where the cursor shows: display row index, and column within the row (from 0;
  // equal to the width at the end of a full row).
  int CursorRow() const { return wrap_.RowOf(text_, cursor_.Place()); }
  int CursorColumnInRow() const { return wrap_.ColumnInRow(text_, cursor_.Place()); }

 private:
  struct KeyHandler {
    uint16_t key;
    EditResult (*handle)(MemoModel& model);
    bool vertical;  // keeps the column aimed at across Up, Down, PgUp, PgDn
  };
  static const KeyHandler kKeyHandlers[];

  MemoText text_;
  MemoWrap wrap_;
  MemoEdits edits_;
  MemoCursor cursor_;
  bool insert_;
};
