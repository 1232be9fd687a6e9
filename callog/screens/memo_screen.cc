#include "callog/screens/memo_screen.h"

#include <algorithm>
#include <optional>
#include <string>

#include "callog/editor_commands.h"
#include "callog/screen_texts.h"
#include "toolkit/key_codes.h"

namespace {

constexpr uint8_t kEndOfText = 26;

// Over the hint while the editor shows a memo it cannot hold whole.
constexpr std::string_view kReadOnlyHint =
    "Read-only memo (over 64 KB), kept as stored. <ESC> back, <CTRL><ENTER> save";

// Every line but the last takes its CR LF: the byte limit is the one that counts.
constexpr int kMemoLineLimit = kMaxMemoText / 2 + 1;

MemoSettings EditorSettings(const ColourScheme& scheme) {
  MemoSettings settings;
  settings.x1 = 3;
  settings.y1 = 11;
  settings.x2 = 78;
  settings.y2 = 21;
  settings.text_attr = scheme.normal_attr;
  settings.control_attr = scheme.box_attr;
  settings.insert = true;
  settings.auto_indent = true;
  settings.word_wrap = true;
  settings.tab_size = 8;
  settings.help_index = 0;
  settings.line_length = 76;
  settings.line_limit = kMemoLineLimit;
  settings.buffer_size = kMemoBufferSize;
  return settings;
}

// The text and one byte 26, for the editor.
void CopyMemoToEditor(const MemoBuffer& memo, MemoBuffer& editor) {
  const int length = MemoTextLength(memo, kMaxMemoText);
  std::copy_n(memo.begin(), length, editor.begin());
  editor[length] = kEndOfText;
}

// The text and two bytes 26, as the memo file takes it.
void CopyEditorToMemo(const MemoBuffer& editor, MemoBuffer& memo) {
  const int length = MemoTextLength(editor, kMaxMemoText);
  std::copy_n(editor.begin(), length, memo.begin());
  memo[length] = kEndOfText;
  memo[length + 1] = kEndOfText;
}

}  // namespace

CallEntry MemoScreen::WithLiveMemo(const CallEntry& entry) const {
  CallEntry live = entry;
  const std::optional<std::string> text = tk_.memo_editor.LiveText();
  if (!text) return live;
  // The editor keeps its text within the buffer, so it always fits with its end bytes.
  const size_t length = std::min(text->size(), static_cast<size_t>(kMaxMemoText));
  EntryMemo& state = live.memo_state;
  std::copy_n(text->begin(), length, state.edit_buffer.begin());
  state.edit_buffer[length] = kEndOfText;
  state.fresh = false;
  state.edited = true;
  CopyEditorToMemo(state.edit_buffer, live.memo);
  return live;
}

bool MemoScreen::Edit(CallEntry& entry) {
  EntryMemo& state = entry.memo_state;
  if (!state.fresh && !MemoHeldWhole(entry.memo)) return ShowReadOnly(entry);
  tk_.screen.WriteAt(kMemoHint, kHintRow, kHintColumn, scheme_.high_attr);
  if (state.fresh) {
    // No byte 26 anywhere: the editor starts with an empty memo.
    state.edit_buffer.fill(' ');
    state.fresh = false;
  } else {
    CopyMemoToEditor(entry.memo, state.edit_buffer);
  }
  (void)tk_.bindings.BindMemoKey(kMemoSaveCommand, 1, kKeyCtrlEnter, 0);
  tk_.memo_editor.SetupMemo(EditorSettings(scheme_), state.edit_buffer);
  const bool save = tk_.memo_editor.RunMemo() == kMemoSaveCommand;
  CopyEditorToMemo(state.edit_buffer, entry.memo);
  state.edited = true;
  tk_.sound.Pause(250);
  tk_.screen.WriteAt(kFormHint, kHintRow, kHintColumn, scheme_.high_attr);
  return save;
}

// A stored memo longer than the editor holds: its first 64 KB shown, every edit refused,
// and the entry's memo left as loaded, so that the store keeps the memo's blocks.
bool MemoScreen::ShowReadOnly(CallEntry& entry) {
  tk_.screen.WriteAt(kReadOnlyHint, kHintRow, kHintColumn, scheme_.high_attr);
  CopyMemoToEditor(entry.memo, entry.memo_state.edit_buffer);
  MemoSettings settings = EditorSettings(scheme_);
  settings.read_only = true;
  (void)tk_.bindings.BindMemoKey(kMemoSaveCommand, 1, kKeyCtrlEnter, 0);
  tk_.memo_editor.SetupMemo(settings, entry.memo_state.edit_buffer);
  const bool save = tk_.memo_editor.RunMemo() == kMemoSaveCommand;
  tk_.sound.Pause(250);
  tk_.screen.WriteAt(kFormHint, kHintRow, kHintColumn, scheme_.high_attr);
  return save;
}
