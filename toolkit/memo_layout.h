#pragma once
// How a memo is edited and shown: its window, wrap margin, tabs, indent and limits.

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
