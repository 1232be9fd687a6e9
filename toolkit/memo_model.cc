/*
 * Turns each key into a cursor move, an edit or a typed character, then brings the view along.
 * HandleKey first folds control characters into their key codes, then looks the key up in a table
 * whose entries call the cursor or the edits on the model's one text. The edits receive the
 * cursor's own place by reference, so text and cursor change in the same call. Vertical moves and
 * the closing scroll also need the wrap, which must match the text's current lines.
 */
#include "toolkit/memo_model.h"

#include <algorithm>

#include "toolkit/key_codes.h"

namespace {

constexpr uint8_t kCharBackspace = 8, kCharTab = 9, kCharEnter = 13, kCharCtrlY = 25;

}  // namespace

// Each key's handler is one call into the part that does it.
const MemoModel::KeyHandler MemoModel::kKeyHandlers[] = {
    {kKeyLeft, [](MemoModel& m) { return m.cursor_.Left(m.text_); }, false},
    {kKeyRight, [](MemoModel& m) { return m.cursor_.Right(m.text_); }, false},
    {kKeyUp, [](MemoModel& m) { return m.cursor_.Up(m.text_, m.wrap_); }, true},
    {kKeyDown, [](MemoModel& m) { return m.cursor_.Down(m.text_, m.wrap_); }, true},
    {kKeyPgUp, [](MemoModel& m) { return m.cursor_.PageUp(m.text_, m.wrap_); }, true},
    {kKeyPgDn, [](MemoModel& m) { return m.cursor_.PageDown(m.text_, m.wrap_); }, true},
    {kKeyHome, [](MemoModel& m) { return m.cursor_.LineStart(); }, false},
    {kKeyEnd, [](MemoModel& m) { return m.cursor_.LineEnd(m.text_); }, false},
    {kKeyCtrlHome, [](MemoModel& m) { return m.cursor_.TextStart(); }, false},
    {kKeyCtrlEnd, [](MemoModel& m) { return m.cursor_.TextEnd(m.text_); }, false},
    {kKeyCtrlLeft, [](MemoModel& m) { return m.cursor_.WordLeft(m.text_); }, false},
    {kKeyCtrlRight, [](MemoModel& m) { return m.cursor_.WordRight(m.text_); }, false},
    {kKeyIns,
     [](MemoModel& m) {
       // Only the typing mode flips; the text stays as it was, although the result is kChanged.
       m.insert_ = !m.insert_;
       return EditResult::kChanged;
     },
     false},
    {kKeyDel, [](MemoModel& m) { return m.edits_.DeleteAt(m.text_, m.cursor_.Place()); }, false},
    {kKeyEnter, [](MemoModel& m) { return m.edits_.SplitLine(m.text_, m.cursor_.Place()); }, false},
    {kKeyTab, [](MemoModel& m) { return m.edits_.Tab(m.text_, m.cursor_.Place(), m.insert_); }, false},
    {kKeyBackspace, [](MemoModel& m) { return m.edits_.DeleteBefore(m.text_, m.cursor_.Place()); }, false},
    {kKeyCtrlY, [](MemoModel& m) { return m.edits_.DeleteLine(m.text_, m.cursor_.Place()); }, false},
};

// A window of no cells shows and scrolls as one of a single cell.
MemoModel::MemoModel(std::string_view text, const MemoLayout& layout, bool insert)
    : text_(text),
      wrap_(std::max(layout.width, 1)),
      edits_(layout),
      cursor_(std::max(layout.height, 1)),
      insert_(insert) {}

EditResult MemoModel::HandleKey(uint16_t key) {
  // Control characters act the same whatever scan code came with them.
  switch (KeyChar(key)) {
    case kCharBackspace: key = kKeyBackspace; break;
    case kCharTab: key = kKeyTab; break;
    case kCharEnter: key = kKeyEnter; break;
    case kCharCtrlY: key = kKeyCtrlY; break;
    default: break;
  }
  EditResult result = EditResult::kIgnored;
  const KeyHandler* handler = nullptr;
  // The search runs to the table's end, so if two entries shared a key the later one would win.
  for (const KeyHandler& entry : kKeyHandlers) {
    if (entry.key == key) handler = &entry;
  }
  if (handler != nullptr) {
    // This comes before the handler runs: a key that is not vertical ends the run of moves sharing
    // one aimed-at column.
    if (!handler->vertical) cursor_.ForgetGoal();
    result = handler->handle(*this);
  } else if (KeyChar(key) >= ' ') {
    // A key with neither a handler nor a character from 32 up skips this, stays kIgnored and keeps
    // the aimed-at column.
    cursor_.ForgetGoal();
    result = edits_.Type(text_, cursor_.Place(), KeyChar(key), insert_);
  }
  cursor_.KeepInView(text_, wrap_);
  return result;
}
