#include "toolkit/memo_model.h"

#include <algorithm>

#include "toolkit/key_codes.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr uint8_t kCharBackspace = 8, kCharTab = 9, kCharEnter = 13, kCharCtrlY = 25;

}  // namespace

const MemoModel::KeyHandler MemoModel::kKeyHandlers[] = {
    {kKeyLeft, &MemoModel::Left, false},
    {kKeyRight, &MemoModel::Right, false},
    {kKeyUp, &MemoModel::Up, true},
    {kKeyDown, &MemoModel::Down, true},
    {kKeyPgUp, &MemoModel::PageUp, true},
    {kKeyPgDn, &MemoModel::PageDown, true},
    {kKeyHome, &MemoModel::LineStart, false},
    {kKeyEnd, &MemoModel::LineEnd, false},
    {kKeyCtrlHome, &MemoModel::TextStart, false},
    {kKeyCtrlEnd, &MemoModel::TextEnd, false},
    {kKeyCtrlLeft, &MemoModel::WordLeft, false},
    {kKeyCtrlRight, &MemoModel::WordRight, false},
    {kKeyIns, &MemoModel::ToggleInsert, false},
    {kKeyDel, &MemoModel::DeleteKey, false},
    {kKeyEnter, &MemoModel::EnterKey, false},
    {kKeyTab, &MemoModel::TabKey, false},
    {kKeyBackspace, &MemoModel::BackspaceKey, false},
    {kKeyCtrlY, &MemoModel::DeleteLineKey, false},
};

MemoModel::MemoModel(std::string_view text, const MemoLayout& layout, bool insert) : layout_(layout), insert_(insert) {
  layout_.width = std::max(layout_.width, 1);
  layout_.height = std::max(layout_.height, 1);
  size_t start = 0;
  for (size_t end = text.find(kLineEnd); end != std::string_view::npos; end = text.find(kLineEnd, start)) {
    lines_.emplace_back(text.substr(start, end - start));
    start = end + kLineEnd.size();
  }
  lines_.emplace_back(text.substr(start));
}

std::string MemoModel::Text() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += kLineEnd;
    text += lines_[i];
  }
  return text;
}

int MemoModel::ByteCount() const {
  int bytes = static_cast<int>(kLineEnd.size()) * (LineCount() - 1);
  for (const std::string& line : lines_) bytes += static_cast<int>(line.size());
  return bytes;
}

// ---- Keys -------------------------------------------------------------------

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
  bool vertical = false;
  const KeyHandler* handler = nullptr;
  for (const KeyHandler& entry : kKeyHandlers) {
    if (entry.key == key) handler = &entry;
  }
  if (handler != nullptr) {
    vertical = handler->vertical;
    if (!vertical) goal_column_ = -1;
    result = (this->*handler->handle)();
  } else if (KeyChar(key) >= ' ') {
    goal_column_ = -1;
    typed_ = KeyChar(key);
    result = Edit(&MemoModel::TypeCharacter);
  }
  KeepCursorInView();
  return result;
}

EditResult MemoModel::Edit(bool (MemoModel::*change)()) {
  if (layout_.read_only) return EditResult::kRefused;
  const std::vector<std::string> lines_before = lines_;
  const Position cursor_before = cursor_;
  const int bytes_before = ByteCount(), lines_count_before = LineCount();
  if (!(this->*change)()) return EditResult::kIgnored;
  // A text loaded beyond a limit may still shrink; nothing may grow past one.
  const int bytes = ByteCount(), line_count = LineCount();
  const bool too_long = bytes > layout_.max_bytes && bytes > bytes_before;
  const bool too_many_lines = line_count > layout_.max_lines && line_count > lines_count_before;
  if (too_long || too_many_lines) {
    lines_ = lines_before;
    cursor_ = cursor_before;
    return EditResult::kRefused;
  }
  return EditResult::kChanged;
}

// ---- Edits ------------------------------------------------------------------

int MemoModel::IndentOf(int line, int up_to) const {
  const std::string& text = lines_[static_cast<size_t>(line)];
  int blanks = 0;
  while (blanks < up_to && blanks < static_cast<int>(text.size()) && text[static_cast<size_t>(blanks)] == ' ') {
    ++blanks;
  }
  return blanks;
}

void MemoModel::TypeOne(uint8_t ch) {
  std::string& line = lines_[static_cast<size_t>(cursor_.line)];
  const bool grows = insert_ || cursor_.column >= static_cast<int>(line.size());
  if (grows) {
    line.insert(line.begin() + cursor_.column, static_cast<char>(ch));
  } else {
    line[static_cast<size_t>(cursor_.column)] = static_cast<char>(ch);
  }
  ++cursor_.column;
  // Only a line that grows wraps: overwriting inside a long stored line leaves it.
  if (grows && layout_.word_wrap && layout_.margin > 0) WrapFrom(cursor_.line);
}

// A line grown past the margin is broken at its last blank within the margin (the
// blank goes), or, with no blank to break at, at the margin itself. The new line
// takes the old one's indent when automatic indent is on; a line broken off may
// be too long in its turn.
void MemoModel::WrapFrom(int line) {
  const int margin = layout_.margin;
  while (LineLength(line) > margin) {
    const std::string text = lines_[static_cast<size_t>(line)];
    int indent = layout_.auto_indent ? IndentOf(line, margin) : 0;
    if (indent >= margin) indent = 0;
    int cut = -1;  // the blank that goes
    for (int i = margin; i > indent; --i) {
      if (text[static_cast<size_t>(i)] == ' ') {
        cut = i;
        break;
      }
    }
    const int head_length = cut >= 0 ? cut : margin;
    const int tail_start = cut >= 0 ? cut + 1 : margin;
    lines_[static_cast<size_t>(line)] = text.substr(0, static_cast<size_t>(head_length));
    lines_.insert(lines_.begin() + line + 1,
                  std::string(static_cast<size_t>(indent), ' ') + text.substr(static_cast<size_t>(tail_start)));
    if (cursor_.line == line && cursor_.column > head_length) {
      cursor_.line = line + 1;
      cursor_.column = std::max(cursor_.column - tail_start, 0) + indent;
    } else if (cursor_.line > line) {
      ++cursor_.line;
    }
    ++line;
  }
}

bool MemoModel::TypeCharacter() {
  TypeOne(typed_);
  return true;
}

// Blanks up to the next tab stop, typed one by one (so they wrap like any other).
bool MemoModel::TypeTab() {
  if (layout_.tab_size <= 0) return false;
  const int blanks = layout_.tab_size - cursor_.column % layout_.tab_size;
  for (int i = 0; i < blanks; ++i) TypeOne(' ');
  return true;
}

bool MemoModel::SplitLine() {
  std::string& line = lines_[static_cast<size_t>(cursor_.line)];
  const int indent = layout_.auto_indent ? IndentOf(cursor_.line, cursor_.column) : 0;
  std::string rest = std::string(static_cast<size_t>(indent), ' ') + line.substr(static_cast<size_t>(cursor_.column));
  line.resize(static_cast<size_t>(cursor_.column));
  lines_.insert(lines_.begin() + cursor_.line + 1, std::move(rest));
  cursor_ = {cursor_.line + 1, indent};
  return true;
}

bool MemoModel::DeleteBefore() {
  if (cursor_.column > 0) {
    lines_[static_cast<size_t>(cursor_.line)].erase(static_cast<size_t>(--cursor_.column), 1);
    return true;
  }
  if (cursor_.line == 0) return false;
  const int joined_at = LineLength(cursor_.line - 1);
  lines_[static_cast<size_t>(cursor_.line - 1)] += lines_[static_cast<size_t>(cursor_.line)];
  lines_.erase(lines_.begin() + cursor_.line);
  cursor_ = {cursor_.line - 1, joined_at};
  return true;
}

bool MemoModel::DeleteAt() {
  if (cursor_.column < LineLength(cursor_.line)) {
    lines_[static_cast<size_t>(cursor_.line)].erase(static_cast<size_t>(cursor_.column), 1);
    return true;
  }
  if (cursor_.line + 1 >= LineCount()) return false;
  lines_[static_cast<size_t>(cursor_.line)] += lines_[static_cast<size_t>(cursor_.line + 1)];
  lines_.erase(lines_.begin() + cursor_.line + 1);
  return true;
}

bool MemoModel::DeleteLine() {
  if (LineCount() == 1) {
    if (lines_[0].empty()) return false;
    lines_[0].clear();
  } else {
    lines_.erase(lines_.begin() + cursor_.line);
    cursor_.line = std::min(cursor_.line, LineCount() - 1);
  }
  cursor_.column = 0;
  return true;
}

// ---- Movement ---------------------------------------------------------------

EditResult MemoModel::Left() {
  if (AtTextStart(cursor_)) return EditResult::kIgnored;
  cursor_ = Before(cursor_);
  return EditResult::kChanged;
}

EditResult MemoModel::Right() {
  if (AtTextEnd(cursor_)) return EditResult::kIgnored;
  cursor_ = After(cursor_);
  return EditResult::kChanged;
}

EditResult MemoModel::Up() {
  MoveRows(-1);
  return EditResult::kChanged;
}

EditResult MemoModel::Down() {
  MoveRows(1);
  return EditResult::kChanged;
}

EditResult MemoModel::PageUp() {
  top_ = std::max(top_ - layout_.height, 0);
  MoveRows(-layout_.height);
  return EditResult::kChanged;
}

EditResult MemoModel::PageDown() {
  top_ += layout_.height;
  MoveRows(layout_.height);
  return EditResult::kChanged;
}

EditResult MemoModel::LineStart() {
  cursor_.column = 0;
  return EditResult::kChanged;
}

EditResult MemoModel::LineEnd() {
  cursor_.column = LineLength(cursor_.line);
  return EditResult::kChanged;
}

EditResult MemoModel::TextStart() {
  cursor_ = {0, 0};
  return EditResult::kChanged;
}

EditResult MemoModel::TextEnd() {
  cursor_ = {LineCount() - 1, LineLength(LineCount() - 1)};
  return EditResult::kChanged;
}

// Line ends count as blanks between words.
EditResult MemoModel::WordLeft() {
  while (!AtTextStart(cursor_) && !IsWordCharacterAt(Before(cursor_))) cursor_ = Before(cursor_);
  while (!AtTextStart(cursor_) && IsWordCharacterAt(Before(cursor_))) cursor_ = Before(cursor_);
  return EditResult::kChanged;
}

EditResult MemoModel::WordRight() {
  while (!AtTextEnd(cursor_) && IsWordCharacterAt(cursor_)) cursor_ = After(cursor_);
  while (!AtTextEnd(cursor_) && !IsWordCharacterAt(cursor_)) cursor_ = After(cursor_);
  return EditResult::kChanged;
}

EditResult MemoModel::ToggleInsert() {
  insert_ = !insert_;
  return EditResult::kChanged;
}

bool MemoModel::AtTextEnd(Position p) const { return p.line == LineCount() - 1 && p.column >= LineLength(p.line); }

MemoModel::Position MemoModel::Before(Position p) const {
  if (p.column > 0) return {p.line, p.column - 1};
  return {p.line - 1, LineLength(p.line - 1)};
}

MemoModel::Position MemoModel::After(Position p) const {
  if (p.column < LineLength(p.line)) return {p.line, p.column + 1};
  return {p.line + 1, 0};
}

bool MemoModel::IsWordCharacterAt(Position p) const {
  if (p.column >= LineLength(p.line)) return false;  // the line end
  return static_cast<uint8_t>(lines_[static_cast<size_t>(p.line)][static_cast<size_t>(p.column)]) > ' ';
}

// ---- Display rows -----------------------------------------------------------

std::vector<MemoModel::DisplayRow> MemoModel::DisplayRows() const {
  std::vector<DisplayRow> rows;
  const int width = layout_.width;
  for (int line = 0; line < LineCount(); ++line) {
    const int length = LineLength(line);
    const int count = length == 0 ? 1 : (length + width - 1) / width;
    for (int k = 0; k < count; ++k) {
      rows.push_back({line, k * width, std::min(width, length - k * width), k == count - 1});
    }
  }
  return rows;
}

int MemoModel::CursorRow() const {
  int row = 0;
  const int width = layout_.width;
  for (int line = 0; line < cursor_.line; ++line) {
    const int length = LineLength(line);
    row += length == 0 ? 1 : (length + width - 1) / width;
  }
  const int length = LineLength(cursor_.line);
  const int rows_of_line = length == 0 ? 1 : (length + width - 1) / width;
  return row + std::min(cursor_.column / width, rows_of_line - 1);
}

int MemoModel::CursorColumnInRow() const {
  const int width = layout_.width;
  const int length = LineLength(cursor_.line);
  const int rows_of_line = length == 0 ? 1 : (length + width - 1) / width;
  return cursor_.column - std::min(cursor_.column / width, rows_of_line - 1) * width;
}

void MemoModel::MoveRows(int rows) {
  if (goal_column_ < 0) goal_column_ = CursorColumnInRow();
  const std::vector<DisplayRow> all = DisplayRows();
  const int target = std::clamp(CursorRow() + rows, 0, static_cast<int>(all.size()) - 1);
  const DisplayRow& row = all[static_cast<size_t>(target)];
  // On a row that continues on the next, its end is the next row's start.
  const int last_column = row.last_of_line ? row.length : row.length - 1;
  cursor_ = {row.line, row.start + std::min(goal_column_, last_column)};
}

void MemoModel::KeepCursorInView() {
  const int total = static_cast<int>(DisplayRows().size());
  top_ = std::clamp(top_, 0, std::max(total - layout_.height, 0));
  const int row = CursorRow();
  if (row < top_) top_ = row;
  if (row >= top_ + layout_.height) top_ = row - layout_.height + 1;
}
