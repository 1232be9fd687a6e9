#include "toolkit/edit_loop.h"

EditorKey NextEditorKey(Keyboard& keyboard, const KeyBindings& bindings, const EditorCommands& commands) {
  const bool memo = commands.Bindings == EditorCommands::Table::kMemo;
  EditorKey next;
  next.Key = keyboard.NextKey();
  uint8_t bound = memo ? bindings.MemoCommandFor(next.Key) : bindings.EditCommandFor(next.Key);
  if (bound == 0 && (memo ? bindings.StartsMemoPair(next.Key) : bindings.StartsEditPair(next.Key))) {
    const uint16_t second = keyboard.NextKey();
    bound = memo ? bindings.MemoCommandFor(next.Key, second) : bindings.EditCommandFor(next.Key, second);
    next.Dropped = !commands.Contains(bound);
  }
  if (commands.Contains(bound)) next.Command = bound;
  return next;
}

void SetCursorShape(Screen& screen, platform::CursorShape shape) {
  switch (shape) {
    case platform::CursorShape::kOff: screen.CursorOff(); break;
    case platform::CursorShape::kLine: screen.CursorLine(); break;
    case platform::CursorShape::kHalf: screen.CursorHalf(); break;
  }
}

void ShowInsertCursor(Screen& screen, bool insert) {
  if (insert) {
    screen.CursorLine();
  } else {
    screen.CursorHalf();
  }
}
