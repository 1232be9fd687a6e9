#pragma once
// The memo editor: edits a text in a byte buffer, the text ending at its first byte
// 26 and its lines at CR LF, inside a window of the screen. The text never exceeds
// the buffer size minus two bytes nor the line limit.
#include <cstdint>
#include <span>

#include "toolkit/key_bindings.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

constexpr uint8_t kMemoEscape = 4;

struct MemoSettings {
  int x1 = 3, y1 = 11, x2 = 78, y2 = 21;  // window, columns and rows inclusive
  uint8_t text_attr = 0x07;
  uint8_t control_attr = 0x70;
  bool insert = true;
  bool auto_indent = true;
  bool word_wrap = true;
  int tab_size = 8;
  int help_index = 0;
  int line_length = 76;  // wrap margin
  int line_limit = 100;
  int buffer_size = 4096;
};

class MemoEditor {
 public:
  MemoEditor(Screen& screen, Keyboard& keyboard, const KeyBindings& bindings);
  void SetupMemo(const MemoSettings& settings, std::span<uint8_t> buffer);
  // Runs until ESC (gives 4) or a key bound to 35..54 (gives that command); the text
  // is in the buffer, ended by a byte 26, in every case.
  uint8_t RunMemo();

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  const KeyBindings& bindings_;
  MemoSettings settings_;
  std::span<uint8_t> buffer_;
};
