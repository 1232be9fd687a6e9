#pragma once
// A stored memo read whole in the memo window, from browse and a find hit (Ctrl-P):
// read-only, scrolled a line with Up and Down, a window with PgUp and PgDn, to its
// first or last window with Home and End; ESC gives back the window and the message
// row exactly as they were. The memo is the one already read for the screen: nothing
// is read, and no lock is held, while it is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "callog/screens/screen_parts.h"
#include "calls/memo_buffer.h"

// The lines of a memo and the first one in the window.
class MemoScroll {
 public:
  // The memo's lines as the window shows them; blank lines at its end are left out.
  explicit MemoScroll(const MemoBuffer& memo);

  enum class Move { kMoved, kAtLimit, kNoScrollKey };
  Move TakeKey(uint16_t key);

  const std::vector<std::string>& Lines() const { return lines_; }
  int Top() const { return top_; }
  int LastTop() const;
  bool MoreAbove() const { return top_ > 0; }
  bool MoreBelow() const { return top_ < LastTop(); }

 private:
  std::vector<std::string> lines_;
  int top_ = 0;
};

// Shows `memo` until ESC, with the key help on F1 and ?.
void ViewMemo(ScreenParts parts, const MemoBuffer& memo);
