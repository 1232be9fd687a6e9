#pragma once
// The key loop the line editor and the memo editor share. Each round the editor is
// drawn and the next key read through the editor's binding table: a key, or a pair of
// keys, bound to one of the editor's commands ends the loop with that command; a pair
// that means nothing to the editor takes both keys away. Any other key goes to the
// editor's own keys (Enter, ESC), then to its model, a refused edit ringing the bell.
// The keyboard's insert flag follows the model's. After the last round the editor is
// drawn once more and the caller's cursor shape comes back.
#include <cstdint>

#include "platform/screen_memory.h"
#include "toolkit/key_bindings.h"
#include "toolkit/keyboard.h"
#include "toolkit/line_edit_model.h"
#include "toolkit/screen.h"

// The binding table an editor reads, and the commands in it that end the editor.
struct EditorCommands {
  enum class Table { kEdit, kMemo };
  Table bindings;
  uint8_t first;
  uint8_t last;

  bool Contains(uint8_t command) const { return command >= first && command <= last; }
};

// The next key as an editor sees it.
struct EditorKey {
  uint8_t command = 0;   // one of the editor's commands, bound to the key or the pair
  uint16_t key = 0;      // otherwise the key itself
  bool dropped = false;  // a pair that means nothing to the editor: both keys went
};

EditorKey NextEditorKey(Keyboard& keyboard, const KeyBindings& bindings, const EditorCommands& commands);

void SetCursorShape(Screen& screen, platform::CursorShape shape);
// A line in insert mode, half a cell in overwrite mode.
void ShowInsertCursor(Screen& screen, bool insert);

// `draw()` shows the editor; `own_key(key)` answers the command that key ends the
// editor with, or 0 to hand the key to `model.HandleKey`.
template <typename Model, typename Draw, typename OwnKey>
uint8_t RunEditLoop(Screen& screen, Keyboard& keyboard, const KeyBindings& bindings, const EditorCommands& commands,
                    Model& model, platform::CursorShape caller_shape, Draw draw, OwnKey own_key) {
  uint8_t command = 0;
  while (command == 0) {
    draw();
    const EditorKey next = NextEditorKey(keyboard, bindings, commands);
    if (next.dropped) continue;
    command = next.command != 0 ? next.command : own_key(next.key);
    if (command == 0 && model.HandleKey(next.key) == EditResult::kRefused) screen.Console().Beep();
    keyboard.SetInsert(model.Insert());
  }
  draw();
  SetCursorShape(screen, caller_shape);
  return command;
}
