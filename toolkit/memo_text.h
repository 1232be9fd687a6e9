#pragma once
// A memo's stored text as lines, kept apart from how they show, and the places in
// it. Lines are stored without their CR LF; a text always holds at least one line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A place in the stored text: the line, and the character within it (its length:
// the line end).
struct MemoPosition {
  int line = 0, column = 0;
  bool operator==(const MemoPosition&) const = default;
};

class MemoText {
 public:
  explicit MemoText(std::string_view text);  // lines ended by CR LF

  std::string Joined() const;  // lines joined by CR LF
  int ByteCount() const;       // with the CR LFs
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const std::vector<std::string>& Lines() const { return lines_; }
  int LineLength(int line) const { return static_cast<int>(lines_[static_cast<size_t>(line)].size()); }
  // The blanks that start `line`, no more than `up_to` of them.
  int IndentOf(int line, int up_to) const;

  std::string& Line(int line) { return lines_[static_cast<size_t>(line)]; }
  void InsertLine(int at, std::string line);
  void EraseLine(int at);

  bool AtStart(MemoPosition p) const { return p.line == 0 && p.column == 0; }
  bool AtEnd(MemoPosition p) const;
  // The place one character before or after; a line end counts as one character.
  MemoPosition Before(MemoPosition p) const;
  MemoPosition After(MemoPosition p) const;
  // Line ends count as blanks between words.
  bool IsWordCharacterAt(MemoPosition p) const;

 private:
  std::vector<std::string> lines_;
};
