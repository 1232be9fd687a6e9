#pragma once
// One-line field editor: the prompt, then the field right after it. Starts in insert
// mode with the cursor after the text. Ends on Enter (command 3), ESC (4, escaped
// true) or a key bound to a program command 20..29 (that command, escaped false);
// the text is returned in every case, and `text` follows every key meanwhile.
//
// The field shows its full width: the text, then blanks up to max_len, in the text
// attribute; characters below 32 in the control attribute. A text longer than the
// field is cut to it. Editing keys: Left, Right, Home, End (each only while no
// program command is bound to it), Ctrl-Left/Right by word, Backspace, Del, Ctrl-Y
// (clears), Ins (insert/overwrite, mirrored in the keyboard's insert flag). Typing
// into a full field rings the bell; other keys are ignored. The cursor is a line in
// insert mode and half a cell in overwrite mode; the caller's shape comes back.
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/key_bindings.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

constexpr uint8_t kEditEnter = 3;
constexpr uint8_t kEditEscape = 4;

class LineEditor {
 public:
  LineEditor(Screen& screen, Keyboard& keyboard, const KeyBindings& bindings);

  // max_len 255 means 254.
  uint8_t EditLine(std::string_view prompt, int row, int column, int max_len, uint8_t prompt_attr, uint8_t text_attr,
                   uint8_t control_attr, bool& escaped, std::string& text);
  uint8_t edit_command = 0;  // the command that ended the last EditLine

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  const KeyBindings& bindings_;
};

// Shows prompt + " [" + default + "] " and takes Y or N in either case, Enter for the
// default; true for Y.
bool AskKey(Screen& screen, Keyboard& keyboard, std::string_view prompt, int row, int column, uint8_t attr,
            char default_answer);
