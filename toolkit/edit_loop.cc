/*
 * Turns one or two keystrokes into an editor command, a plain key or a dropped pair, and sets the
 * cursor shapes the editors use.
 */
#include "toolkit/edit_loop.h"

EditorKey NextEditorKey(Keyboard& keyboard, const KeyBindings& bindings, const EditorCommands& commands) {
  const bool memo = commands.bindings == EditorCommands::Table::kMemo;
  EditorKey next;
  next.key = keyboard.NextKey();
  uint8_t bound = memo ? bindings.MemoCommandFor(next.key) : bindings.EditCommandFor(next.key);
  // A second key is read only if the first has no binding of its own, so a bound key acts at once.
  if (bound == 0 && (memo ? bindings.StartsMemoPair(next.key) : bindings.StartsEditPair(next.key))) {
    const uint16_t second = keyboard.NextKey();
    bound = memo ? bindings.MemoCommandFor(next.key, second) : bindings.EditCommandFor(next.key, second);
    next.dropped = !commands.Contains(bound);
  }
  // A binding outside the editor's range leaves `command` at 0, and a single key then goes on as
  // itself.
  if (commands.Contains(bound)) next.command = bound;
  return next;
}

void SetCursorShape(Screen& screen, platform::CursorShape shape) {
  switch (shape) {
    case platform::CursorShape::kOff: screen.Cursor().Off(); break;
    case platform::CursorShape::kLine: screen.Cursor().Line(); break;
    case platform::CursorShape::kHalf: screen.Cursor().Half(); break;
  }
}

void ShowInsertCursor(Screen& screen, bool insert) {
  if (insert) {
    screen.Cursor().Line();
  } else {
    screen.Cursor().Half();
  }
}
