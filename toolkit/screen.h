#pragma once
// Screen operations over screen memory: absolute writes, marked writes, frames,
// saved rectangles, and the "standard output" of a text-mode program (writes at the
// cursor that advance it, inside the current window, in the text attribute). The
// cursor and the window with its attribute are parts of their own.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/screen_memory.h"
#include "toolkit/screen_cursor.h"
#include "toolkit/text_window.h"

class Screen {
 public:
  explicit Screen(platform::Console& console);

  platform::ScreenMemory& Memory() { return memory_; }
  const platform::ScreenMemory& Memory() const { return memory_; }
  ScreenCursor& Cursor() { return cursor_; }
  const ScreenCursor& Cursor() const { return cursor_; }
  TextWindow& Window() { return window_; }
  const TextWindow& Window() const { return window_; }

  // 3 = 80-column colour text, 7 = monochrome (no colours, or NO_COLOR set).
  int VideoMode() const;

  // Text runs on through screen memory as on the PC: past column 80 into the next
  // row, and no further than the last cell. The cursor does not move.
  void WriteAt(std::string_view text, int row, int column, uint8_t attr);
  // A byte 1 takes no cell and switches between attrs[0] and attrs[1] (starting with attrs[0]).
  void WriteMarked(std::string_view text, int row, int column, const uint8_t attrs[2]);
  // Double top and bottom, single sides (╒ ═ ╕ │ ╘ ╛); the title cut to width - 2 and
  // centred at column x1 + (width - length) div 2 of the top border; interior untouched.
  void DrawFrame(int x1, int y1, int x2, int y2, uint8_t frame_attr, uint8_t title_attr, std::string_view title);

  void ClearWindow();  // spaces in the current text attribute; cursor to the window's top left

  // 2 bytes a cell (character, attribute), row by row. SaveRect sizes the buffer;
  // RestoreRect puts back as many cells as the buffer holds.
  void SaveRect(int x1, int y1, int x2, int y2, std::vector<uint8_t>& buffer) const;
  void RestoreRect(int x1, int y1, int x2, int y2, const std::vector<uint8_t>& buffer);

  // Standard output in text mode: characters at the cursor in the current text
  // attribute, advancing it (past the window's last column to the next row); CR
  // returns to the window's first column, LF moves down a row (scrolling the window
  // at its bottom), byte 8 steps back, byte 7 rings the bell.
  void Write(std::string_view text);
  void WriteLine(std::string_view text);  // text, then CR LF

  // Presents screen memory on the console (the toolkit calls this when it waits).
  void Present();
  // Runs just before every present until replaced (an empty function removes it): a
  // long scan keeps its counters out of screen memory between presents and writes
  // them here, so that the operator sees them without a write per record.
  void SetBeforePresent(std::function<void()> before) { before_present_ = std::move(before); }
  const std::function<void()>& BeforePresent() const { return before_present_; }
  platform::Console& Console() { return console_; }

 private:
  void NewLine();
  void ScrollWindowUp();

  platform::Console& console_;
  platform::ScreenMemory memory_;
  ScreenCursor cursor_;
  TextWindow window_;
  std::function<void()> before_present_;
};
