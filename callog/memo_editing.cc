// The memo editor in the memo window, and the copies between the memo file's text
// (MemoText) and the editor's buffer. A memo text holds at most 4094 bytes: MemoText
// must keep room for the text and two bytes 26.
#include <algorithm>

#include "callog/call_log.h"
#include "callog/editor_commands.h"
#include "callog/screen_texts.h"
#include "toolkit/key_codes.h"

namespace {

constexpr uint8_t kEndOfText = 26;
constexpr int kMaxMemoText = kMemoBufferSize - 2;
constexpr int kMemoBlockBytes = 512;

// Bytes before the first byte 26, at most `limit`.
int TextLength(const MemoBuffer& buffer, int limit) {
  auto end = std::find(buffer.begin(), buffer.begin() + limit, kEndOfText);
  return static_cast<int>(end - buffer.begin());
}

}  // namespace

void CallLog::OpenMemoEditor() {
  Tk.screen.WriteAt(kMemoHint, kHintRow, kHintColumn, State.HighAttr);
  RunMemoEditor();
  Tk.sound.Pause(250);
  Tk.screen.WriteAt(kFormHint, kHintRow, kHintColumn, State.HighAttr);
}

void CallLog::RunMemoEditor() {
  MemoCursor = 0;
  if (FreshMemo) {
    // No byte 26 anywhere: the editor starts with an empty memo.
    MemoEditBuffer.fill(' ');
    FreshMemo = false;
  } else {
    CopyMemoToEditor();
  }
  (void)Tk.bindings.BindMemoKey(kMemoSaveCommand, 1, kKeyCtrlEnter, 0);
  MemoSettings settings;
  settings.x1 = 3;
  settings.y1 = 11;
  settings.x2 = 78;
  settings.y2 = 21;
  settings.text_attr = State.NormalAttr;
  settings.control_attr = State.BoxAttr;
  settings.insert = true;
  settings.auto_indent = true;
  settings.word_wrap = true;
  settings.tab_size = 8;
  settings.help_index = 0;
  settings.line_length = 76;
  settings.line_limit = 100;
  settings.buffer_size = kMemoBufferSize;
  Tk.memo_editor.SetupMemo(settings, MemoEditBuffer);
  if (Tk.memo_editor.RunMemo() == kMemoSaveCommand) MemoSaveRequest = true;
  // Leaving with ESC keeps the changes too.
  CopyEditorToMemo();
  MemoEdited = true;
}

void CallLog::CopyMemoToEditor() {
  const int length = TextLength(State.MemoText, kMaxMemoText);
  std::copy_n(State.MemoText.begin(), length, MemoEditBuffer.begin());
  MemoEditBuffer[length] = kEndOfText;
}

void CallLog::CopyEditorToMemo() {
  const int length = TextLength(MemoEditBuffer, kMaxMemoText);
  std::copy_n(MemoEditBuffer.begin(), length, State.MemoText.begin());
  State.MemoText[length] = kEndOfText;
  State.MemoText[length + 1] = kEndOfText;
  MemoCursor = length + 2;
}

void CallLog::ClearMemoText() {
  State.MemoText[0] = kEndOfText;
  State.MemoText[1] = kEndOfText;
  MemoCursor = 2;
}

// The 512-byte blocks the text and its end byte fill in the memo file.
int CallLog::MemoBlockCount() { return TextLength(State.MemoText, kMemoBufferSize) / kMemoBlockBytes + 1; }
