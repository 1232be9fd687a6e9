// Showing a memo under the form: lines taken one at a time from the memo file's copy
// (MemoText) or from the editor's buffer, at most 76 characters of each.
#include <string>

#include "callog/call_log.h"

namespace {

constexpr int kMemoFirstRow = 11;
constexpr int kMemoRows = 11;
constexpr int kEditedMemoFirstRow = 12;
constexpr int kEditedMemoRows = 10;
constexpr int kMemoColumn = 3;
constexpr size_t kMemoLineLength = 76;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEndOfText = 26;

// Takes the next line of `text` from `cursor` into `line`: a carriage return and the
// byte after it end the line; byte 0, byte 26 or the end of the buffer end the text
// (the cursor stays on the end byte). Characters after the 76th of a line are skipped.
void TakeLine(const MemoBuffer& text, int& cursor, bool& ended, std::string& line) {
  for (;;) {
    if (cursor < 0 || cursor >= kMemoBufferSize) {
      ended = true;
      return;
    }
    const uint8_t byte = text[cursor];
    if (byte == kCarriageReturn) {
      cursor += 2;
      return;
    }
    if (byte == 0 || byte == kEndOfText) {
      ended = true;
      return;
    }
    if (line.size() < kMemoLineLength) line.push_back(static_cast<char>(byte));
    ++cursor;
  }
}

}  // namespace

void CallLog::ClearMemoArea() {
  State.BlankLine = std::string(78, ' ');
  for (int row = kMemoFirstRow; row < kMemoFirstRow + kMemoRows; ++row) {
    Tk.screen.WriteAt(State.BlankLine, row, 2, State.NormalAttr);
  }
}

void CallLog::NextMemoLine() { TakeLine(State.MemoText, MemoCursor, MemoTextEnded, MemoLine); }

void CallLog::NextEditedMemoLine() { TakeLine(MemoEditBuffer, EditedMemoCursor, EditedMemoEnded, MemoLine); }

void CallLog::ShowMemo() {
  Store.LoadMemo();
  ClearMemoArea();
  MemoCursor = 0;
  MemoTextEnded = false;
  for (int line = 0; line < kMemoRows && !MemoTextEnded; ++line) {
    MemoLine.clear();
    NextMemoLine();
    Tk.screen.WriteAt(MemoLine, kMemoFirstRow + line, kMemoColumn, State.NormalAttr);
  }
}

// One row lower than ShowMemo and not blanked first: entry shows it on a cleared body.
void CallLog::ShowEditedMemo() {
  EditedMemoCursor = 0;
  EditedMemoEnded = false;
  for (int line = 0; line < kEditedMemoRows && !EditedMemoEnded; ++line) {
    MemoLine.clear();
    NextEditedMemoLine();
    Tk.screen.WriteAt(MemoLine, kEditedMemoFirstRow + line, kMemoColumn, State.NormalAttr);
  }
}
