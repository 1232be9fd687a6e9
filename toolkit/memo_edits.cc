#include "toolkit/memo_edits.h"

#include <algorithm>
#include <string>

EditResult MemoEdits::Apply(MemoText& text, MemoPosition& cursor, const std::function<bool()>& change) const {
  if (layout_.read_only) return EditResult::kRefused;
  const MemoText text_before = text;
  const MemoPosition cursor_before = cursor;
  const int bytes_before = text.ByteCount(), lines_before = text.LineCount();
  if (!change()) return EditResult::kIgnored;
  // A text loaded beyond a limit may still shrink; nothing may grow past one.
  const int bytes = text.ByteCount(), line_count = text.LineCount();
  const bool too_long = bytes > layout_.max_bytes && bytes > bytes_before;
  const bool too_many_lines = line_count > layout_.max_lines && line_count > lines_before;
  if (too_long || too_many_lines) {
    text = text_before;
    cursor = cursor_before;
    return EditResult::kRefused;
  }
  return EditResult::kChanged;
}

void MemoEdits::TypeOne(MemoText& text, MemoPosition& cursor, uint8_t ch, bool insert) const {
  std::string& line = text.Line(cursor.line);
  const bool grows = insert || cursor.column >= static_cast<int>(line.size());
  if (grows) {
    line.insert(line.begin() + cursor.column, static_cast<char>(ch));
  } else {
    line[static_cast<size_t>(cursor.column)] = static_cast<char>(ch);
  }
  ++cursor.column;
  // Only a line that grows wraps: overwriting inside a long stored line leaves it.
  if (grows && layout_.word_wrap && layout_.margin > 0) WrapFrom(text, cursor, cursor.line);
}

// A line grown past the margin is broken at its last blank within the margin (the
// blank goes), or, with no blank to break at, at the margin itself. The new line
// takes the old one's indent when automatic indent is on; a line broken off may
// be too long in its turn.
void MemoEdits::WrapFrom(MemoText& text, MemoPosition& cursor, int line) const {
  const int margin = layout_.margin;
  while (text.LineLength(line) > margin) {
    const std::string whole = text.Line(line);
    int indent = layout_.auto_indent ? text.IndentOf(line, margin) : 0;
    if (indent >= margin) indent = 0;
    int cut = -1;  // the blank that goes
    for (int i = margin; i > indent; --i) {
      if (whole[static_cast<size_t>(i)] == ' ') {
        cut = i;
        break;
      }
    }
    const int head_length = cut >= 0 ? cut : margin;
    const int tail_start = cut >= 0 ? cut + 1 : margin;
    text.Line(line) = whole.substr(0, static_cast<size_t>(head_length));
    text.InsertLine(line + 1,
                    std::string(static_cast<size_t>(indent), ' ') + whole.substr(static_cast<size_t>(tail_start)));
    if (cursor.line == line && cursor.column > head_length) {
      cursor.line = line + 1;
      cursor.column = std::max(cursor.column - tail_start, 0) + indent;
    } else if (cursor.line > line) {
      ++cursor.line;
    }
    ++line;
  }
}

EditResult MemoEdits::Type(MemoText& text, MemoPosition& cursor, uint8_t ch, bool insert) const {
  return Apply(text, cursor, [&] {
    TypeOne(text, cursor, ch, insert);
    return true;
  });
}

// The blanks are typed one by one, so that they wrap like any other character.
EditResult MemoEdits::Tab(MemoText& text, MemoPosition& cursor, bool insert) const {
  return Apply(text, cursor, [&] {
    if (layout_.tab_size <= 0) return false;
    const int blanks = layout_.tab_size - cursor.column % layout_.tab_size;
    for (int i = 0; i < blanks; ++i) TypeOne(text, cursor, ' ', insert);
    return true;
  });
}

EditResult MemoEdits::SplitLine(MemoText& text, MemoPosition& cursor) const {
  return Apply(text, cursor, [&] {
    std::string& line = text.Line(cursor.line);
    const int indent = layout_.auto_indent ? text.IndentOf(cursor.line, cursor.column) : 0;
    std::string rest = std::string(static_cast<size_t>(indent), ' ') + line.substr(static_cast<size_t>(cursor.column));
    line.resize(static_cast<size_t>(cursor.column));
    text.InsertLine(cursor.line + 1, std::move(rest));
    cursor = {cursor.line + 1, indent};
    return true;
  });
}

EditResult MemoEdits::DeleteBefore(MemoText& text, MemoPosition& cursor) const {
  return Apply(text, cursor, [&] {
    if (cursor.column > 0) {
      text.Line(cursor.line).erase(static_cast<size_t>(--cursor.column), 1);
      return true;
    }
    if (cursor.line == 0) return false;
    const int joined_at = text.LineLength(cursor.line - 1);
    text.Line(cursor.line - 1) += text.Line(cursor.line);
    text.EraseLine(cursor.line);
    cursor = {cursor.line - 1, joined_at};
    return true;
  });
}

EditResult MemoEdits::DeleteAt(MemoText& text, MemoPosition& cursor) const {
  return Apply(text, cursor, [&] {
    if (cursor.column < text.LineLength(cursor.line)) {
      text.Line(cursor.line).erase(static_cast<size_t>(cursor.column), 1);
      return true;
    }
    if (cursor.line + 1 >= text.LineCount()) return false;
    text.Line(cursor.line) += text.Line(cursor.line + 1);
    text.EraseLine(cursor.line + 1);
    return true;
  });
}

EditResult MemoEdits::DeleteLine(MemoText& text, MemoPosition& cursor) const {
  return Apply(text, cursor, [&] {
    if (text.LineCount() == 1) {
      if (text.Line(0).empty()) return false;
      text.Line(0).clear();
    } else {
      text.EraseLine(cursor.line);
      cursor.line = std::min(cursor.line, text.LineCount() - 1);
    }
    cursor.column = 0;
    return true;
  });
}
