/*
 * Puts a memo on screen in a window of fixed height and scrolls it until ESC. ViewMemo keeps the
 * covered area and the cursor state, has MemoScroll split the memo into lines once, then repeats
 * one round: draw, wait for a key, hand the key to TakeKey. Draw and Hint take their state from
 * MemoScroll, so a changed top line is all that alters the picture from one round to the next.
 */
#include "callog/screens/memo_viewer.h"

#include <algorithm>

#include "callog/form/memo_lines.h"
#include "callog/screens/key_help_pages.h"
#include "callog/screens/key_help_wait.h"
#include "toolkit/covered_area.h"
#include "toolkit/key_codes.h"

namespace {

constexpr uint8_t kEscChar = 27;
constexpr int kHintRow = 23;
constexpr int kHintColumn = 3;
constexpr int kHintWidth = 76;

// Where each scroll key puts the window's first line, from `top` of `last_top`.
enum class Target { kLineUp, kLineDown, kPageUp, kPageDown, kFirst, kLast };
constexpr struct {
  uint16_t key;
  Target target;
} kScrollKeys[] = {
    {kKeyUp, Target::kLineUp},     {kKeyDown, Target::kLineDown}, {kKeyPgUp, Target::kPageUp},
    {kKeyPgDn, Target::kPageDown}, {kKeyHome, Target::kFirst},    {kKeyEnd, Target::kLast},
};

// The result may lie outside the memo: line up from top 0 gives -1. TakeKey clamps it, so use no
// result of this function unclamped.
int TopAfter(Target target, int top, int last_top) {
  switch (target) {
    case Target::kLineUp: return top - 1;
    case Target::kLineDown: return top + 1;
    case Target::kPageUp: return top - kMemoWindowRows;
    case Target::kPageDown: return top + kMemoWindowRows;
    case Target::kFirst: return 0;
    case Target::kLast: return last_top;
  }
  return top;
}

std::string Hint(const MemoScroll& scroll) {
  const int count = static_cast<int>(scroll.Lines().size());
  const int last = std::min(count, scroll.Top() + kMemoWindowRows);
  std::string hint = "Memo lines " + std::to_string(scroll.Top() + 1) + "-" + std::to_string(last) + " of " +
                     std::to_string(count) + ", read-only: <ESC> back, <F1> keys";
  // Padding to the full 76 columns wipes what is left of a longer hint, as when "10-20" gives way
  // to "1-11".
  hint.resize(kHintWidth, ' ');
  return hint;
}

void Draw(ScreenParts& p, const MemoScroll& scroll) {
  Screen& screen = p.toolkit.screen;
  const uint8_t attr = p.scheme.normal_attr;
  const std::string blank(78, ' ');
  for (int row = 0; row < kMemoWindowRows; ++row) {
    const int line = scroll.Top() + row;
    // Blanking columns 2 to 79 first removes the rest of a longer line and the old scroll marks.
    screen.WriteAt(blank, kMemoWindowFirstRow + row, 2, attr);
    if (line < static_cast<int>(scroll.Lines().size())) {
      screen.WriteAt(scroll.Lines()[static_cast<size_t>(line)], kMemoWindowFirstRow + row, kMemoWindowColumn, attr);
    }
  }
  // The marks come after all the rows, since the blanking of their rows would wipe them.
  if (scroll.MoreAbove()) screen.WriteAt(std::string(1, kMemoMoreAbove), kMemoWindowFirstRow, kMemoMarkColumn, attr);
  if (scroll.MoreBelow()) {
    screen.WriteAt(std::string(1, kMemoMoreBelow), kMemoWindowFirstRow + kMemoWindowRows - 1, kMemoMarkColumn, attr);
  }
  screen.WriteAt(Hint(scroll), kHintRow, kHintColumn, p.scheme.high_attr);
}

}  // namespace

MemoScroll::MemoScroll(const MemoBuffer& memo) {
  // Blank lines go from the back alone, so gaps within the text stay, and the size test keeps a
  // first line that is blank.
  MemoLines lines(memo);
  while (!lines.Ended()) lines_.push_back(lines.Next());
  while (lines_.size() > 1 && lines_.back().empty()) lines_.pop_back();
}

// Zero for a memo shorter than the window, which also keeps the bounds of the clamp in TakeKey in
// order.
int MemoScroll::LastTop() const { return std::max(0, static_cast<int>(lines_.size()) - kMemoWindowRows); }

MemoScroll::Move MemoScroll::TakeKey(uint16_t key) {
  const auto* entry = std::find_if(std::begin(kScrollKeys), std::end(kScrollKeys),
                                   [key](const auto& scroll_key) { return scroll_key.key == key; });
  if (entry == std::end(kScrollKeys)) return Move::kNoScrollKey;
  // A page that would overshoot stops at the first or last window and still counts as a move;
  // kAtLimit means that the top did not change at all.
  const int top = std::clamp(TopAfter(entry->target, top_, LastTop()), 0, LastTop());
  if (top == top_) return Move::kAtLimit;
  top_ = top;
  return Move::kMoved;
}

void ViewMemo(ScreenParts p, const MemoBuffer& memo) {
  Screen& screen = p.toolkit.screen;
  // The window, the border below it and the message row, whatever stood there.
  const CoveredArea covered(screen, 1, kMemoWindowFirstRow, 80, kHintRow);
  const platform::Cursor cursor = screen.Cursor().State();
  screen.Cursor().Off();
  MemoScroll scroll(memo);
  for (;;) {
    Draw(p, scroll);
    const uint16_t key = WaitKeyWithHelp(p.toolkit, p.clock, p.scheme, ClockFace{}, kMemoViewerHelp);
    if (KeyChar(key) == kEscChar) break;
    // At the first or the last line, as browse at the first or the last record.
    if (scroll.TakeKey(key) == MemoScroll::Move::kAtLimit) p.routines.BumpTone();
  }
  screen.Cursor().SetState(cursor);
}
