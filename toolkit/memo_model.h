#pragma once
// The memo editor's model: the stored text as lines (kept apart from how they show),
// the cursor, the scroll position, and what each editing key does. Lines are stored
// without their CR LF; a line longer than the window shows on several display rows.
// An edit that would take the text past its byte or line limit is undone whole; in a
// read-only text every edit is refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/line_edit_model.h"  // EditResult

struct MemoLayout {
  int width = 76, height = 11;  // the window, in cells
  int margin = 76;              // typing past this column wraps the line (0: never)
  int tab_size = 8;
  bool auto_indent = true;
  bool word_wrap = true;
  int max_bytes = 4094;  // the text with its CR LFs
  int max_lines = 100;
  bool read_only = false;  // every edit refused; the cursor keys still move
};

class MemoModel {
 public:
  struct DisplayRow {
    int line;    // index of the stored line
    int start;   // its first character
    int length;  // characters shown
    bool last_of_line;
  };
  struct Position {
    int line = 0, column = 0;
    bool operator==(const Position&) const = default;
  };

  // `text` holds lines ended by CR LF. The cursor starts at the top.
  MemoModel(std::string_view text, const MemoLayout& layout, bool insert);

  EditResult HandleKey(uint16_t key);

  std::string Text() const;  // lines joined by CR LF
  int ByteCount() const;
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const std::vector<std::string>& Lines() const { return lines_; }
  Position CursorPosition() const { return cursor_; }
  bool Insert() const { return insert_; }

  std::vector<DisplayRow> DisplayRows() const;
  int TopRow() const { return top_; }
  // Where the cursor shows: display row index, and column within the row (from 0;
  // equal to the width at the end of a full row).
  int CursorRow() const;
  int CursorColumnInRow() const;

 private:
  using Handler = EditResult (MemoModel::*)();
  struct KeyHandler {
    uint16_t key;
    Handler handle;
    bool vertical;  // keeps the column aimed at across Up, Down, PgUp, PgDn
  };
  static const KeyHandler kKeyHandlers[];

  // Runs an edit; undoes it and refuses when it breaks a limit the text kept.
  EditResult Edit(bool (MemoModel::*change)());
  bool TypeCharacter();
  bool TypeTab();
  bool SplitLine();
  bool DeleteBefore();
  bool DeleteAt();
  bool DeleteLine();
  void TypeOne(uint8_t ch);
  void WrapFrom(int line);
  int IndentOf(int line, int up_to) const;

  EditResult EnterKey() { return Edit(&MemoModel::SplitLine); }
  EditResult TabKey() { return Edit(&MemoModel::TypeTab); }
  EditResult BackspaceKey() { return Edit(&MemoModel::DeleteBefore); }
  EditResult DeleteKey() { return Edit(&MemoModel::DeleteAt); }
  EditResult DeleteLineKey() { return Edit(&MemoModel::DeleteLine); }
  EditResult Left();
  EditResult Right();
  EditResult Up();
  EditResult Down();
  EditResult PageUp();
  EditResult PageDown();
  EditResult LineStart();
  EditResult LineEnd();
  EditResult TextStart();
  EditResult TextEnd();
  EditResult WordLeft();
  EditResult WordRight();
  EditResult ToggleInsert();

  // Moves the cursor `rows` display rows (negative: up), aiming at goal_column_.
  void MoveRows(int rows);
  void KeepCursorInView();
  int LineLength(int line) const { return static_cast<int>(lines_[static_cast<size_t>(line)].size()); }
  bool AtTextStart(Position p) const { return p.line == 0 && p.column == 0; }
  bool AtTextEnd(Position p) const;
  Position Before(Position p) const;
  Position After(Position p) const;
  bool IsWordCharacterAt(Position p) const;

  MemoLayout layout_;
  std::vector<std::string> lines_;
  Position cursor_;
  bool insert_;
  int top_ = 0;           // first display row in the window
  int goal_column_ = -1;  // column in row that Up and Down aim at; -1: take the cursor's
  uint8_t typed_ = 0;     // the character TypeCharacter types
};
