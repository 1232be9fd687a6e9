/*
 * Splits a text into lines at each CR LF, joins them again without loss, and answers questions
 * about places in it. Line and column indexes go unchecked, so callers must pass places that
 * exist.
 */
#include "toolkit/memo_text.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

MemoText::MemoText(std::string_view text) {
  size_t start = 0;
  // Only the pair CR LF ends a line; a lone CR or LF stays inside it as a character.
  for (size_t end = text.find(kLineEnd); end != std::string_view::npos; end = text.find(kLineEnd, start)) {
    lines_.emplace_back(text.substr(start, end - start));
    start = end + kLineEnd.size();
  }
  // What follows the last CR LF is a line even when empty: "" gives one line, "a\r\n" gives two.
  lines_.emplace_back(text.substr(start));
}

std::string MemoText::Joined() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += kLineEnd;
    text += lines_[i];
  }
  return text;
}

int MemoText::ByteCount() const {
  // Line ends stand only between lines: "ab" and "c" make 2 * 1 + 3 = 5 bytes.
  int bytes = static_cast<int>(kLineEnd.size()) * (LineCount() - 1);
  for (const std::string& line : lines_) bytes += static_cast<int>(line.size());
  return bytes;
}

int MemoText::IndentOf(int line, int up_to) const {
  const std::string& text = lines_[static_cast<size_t>(line)];
  int blanks = 0;
  while (blanks < up_to && blanks < static_cast<int>(text.size()) && text[static_cast<size_t>(blanks)] == ' ') {
    ++blanks;
  }
  return blanks;
}

void MemoText::InsertLine(int at, std::string line) { lines_.insert(lines_.begin() + at, std::move(line)); }

void MemoText::EraseLine(int at) { lines_.erase(lines_.begin() + at); }

bool MemoText::AtEnd(MemoPosition p) const { return p.line == LineCount() - 1 && p.column >= LineLength(p.line); }

// Not for the text's start, where it would ask for the length of line -1.
MemoPosition MemoText::Before(MemoPosition p) const {
  if (p.column > 0) return {p.line, p.column - 1};
  return {p.line - 1, LineLength(p.line - 1)};
}

// Not for the text's end, where it would name a line past the last.
MemoPosition MemoText::After(MemoPosition p) const {
  if (p.column < LineLength(p.line)) return {p.line, p.column + 1};
  return {p.line + 1, 0};
}

bool MemoText::IsWordCharacterAt(MemoPosition p) const {
  if (p.column >= LineLength(p.line)) return false;  // the line end
  return static_cast<uint8_t>(lines_[static_cast<size_t>(p.line)][static_cast<size_t>(p.column)]) > ' ';
}
