#pragma once
// The memo editor: edits a text in a byte buffer, the text ending at its first byte
// 26 and its lines at CR LF, inside a window of the screen. A buffer without a byte
// 26 holds an empty memo. The text never exceeds the buffer size minus two bytes nor
// the line limit: a key that would break either rings the bell and changes nothing
// (a text loaded beyond a limit may still shrink).
//
// Keys: typing (insert or overwrite; a line that grows past the wrap margin breaks
// at its last blank within it, or at the margin when it has none, the new line taking
// the indent with automatic indent on), Enter (splits the line, with the indent),
// Tab (blanks to the next tab stop), Backspace and Del (joining lines at their ends),
// Ctrl-Y (deletes the line), Ins, the cursor keys, Home/End of line, Ctrl-Home/End of
// text, PgUp/PgDn, Ctrl-Left/Right by word. A stored line wider than the window
// shows on several rows. Each run starts at the top of the text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "toolkit/key_bindings.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

constexpr uint8_t kMemoEscape = 4;

class MemoModel;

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
  bool read_only = false;  // shown and scrolled, never changed: every edit rings the bell
};

class MemoEditor {
 public:
  MemoEditor(Screen& screen, Keyboard& keyboard, const KeyBindings& bindings);
  void SetupMemo(const MemoSettings& settings, std::span<uint8_t> buffer);
  // Runs until ESC (gives 4) or a key bound to 35..54 (gives that command); the text
  // is in the buffer, ended by a byte 26, in every case.
  uint8_t RunMemo();
  // While RunMemo runs: the text as the keys taken so far left it (the buffer gets it
  // only when the editor returns). None at other times.
  std::optional<std::string> LiveText() const;

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  const KeyBindings& bindings_;
  MemoSettings settings_;
  std::span<uint8_t> buffer_;
  const MemoModel* live_ = nullptr;  // the model of the run under way
};
