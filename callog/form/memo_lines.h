#pragma once
// A memo text line by line, as the memo window and the reports take it: a line ends
// at a carriage return (the byte after it is skipped); byte 0, byte 26 or the end of
// the buffer end the text; characters after the 76th of a line are passed over.
#include <string>

#include "calls/memo_buffer.h"

class MemoLines {
 public:
  explicit MemoLines(const MemoBuffer& memo) : memo_(memo) {}
  // The next line; the one that the end of the text cut short comes too (so an empty
  // memo gives one empty line), and Ended() then tells that no more follow.
  std::string Next();
  bool Ended() const { return ended_; }
  // Whether a line still to come holds a character: blank lines at the end of a memo
  // show nothing more. Reads the lines to the end.
  bool TextFollows();

 private:
  const MemoBuffer& memo_;
  int cursor_ = 0;
  bool ended_ = false;
};
