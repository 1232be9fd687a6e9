/*
 * Draws messages and the database error box straight onto the text screen and sounds the tones.
 * The message methods share one pattern: cursor off, ClearBody, then the text on row 6. ErrorBox
 * instead writes over whatever is showing and prints LastDbStatus, so a caller sets that status
 * before calling it.
 */
#include "callog/store/screen_routines.h"

#include <string>

#include "callog/store/right_aligned.h"
#include "engine/status.h"

namespace {
constexpr int kScreenWidth = 80;
constexpr int kMessageRow = 6;
constexpr int kMessageColumn = 13;
constexpr int kLowerSeparatorRow = 22;
constexpr int kMessageLineRow = 23;

// ╞, 78 ═, ╡ in code page 437: joins the single vertical border.
const std::string kLowerSeparator = "\xC6" + std::string(78, '\xCD') + "\xB5";

std::string CutTo(std::string_view text, size_t width) {
  return std::string(text.substr(0, width));
}
}  // namespace

void ScreenRoutines::ClearMessageRow() {
  Screen& screen = ctx_.tk.screen;
  screen.WriteAt(kLowerSeparator, kLowerSeparatorRow, 1, ctx_.NormalAttr);
  // Columns 3 to 78 only, so the two columns at either edge of the row keep what they show.
  screen.WriteAt(std::string(76, ' '), kMessageLineRow, 3, ctx_.NormalAttr);
}

void ScreenRoutines::ClearBody() {
  BlankLine = std::string(78, ' ');
  Screen& screen = ctx_.tk.screen;
  // Row 10 is left out of both loops and keeps its content; 78 blanks from column 2 end at column
  // 79, sparing the borders in columns 1 and 80.
  for (int row = 3; row <= 9; ++row) screen.WriteAt(BlankLine, row, 2, ctx_.NormalAttr);
  for (int row = 11; row <= 22; ++row) screen.WriteAt(BlankLine, row, 2, ctx_.NormalAttr);
  ClearMessageRow();  // puts row 22's separator back
}

void ScreenRoutines::ShowMessage(std::string_view text) {
  const std::string message = CutTo(text, kScreenWidth);
  ctx_.tk.screen.CursorOff();
  ClearBody();
  ctx_.tk.screen.WriteAt(message, kMessageRow, kMessageColumn, ctx_.HighAttr);
}

void ScreenRoutines::ShowReturning(std::string_view text) {
  ShowMessage(std::string(text) + ". returning...");
  ctx_.tk.sound.Pause(1000);
}

void ScreenRoutines::ShowToggledOff(std::string_view text) {
  const std::string message = CutTo(text, kScreenWidth);
  ctx_.tk.screen.CursorOff();
  ClearBody();
  // The suffix is added after the cut and stays whole. ShowReturning adds its 14 characters before
  // ShowMessage cuts at 80, so there a text over 66 characters loses part of the suffix.
  ctx_.tk.screen.WriteAt(message + ". TIMER IS NOW TOGGLED OFF! ", kMessageRow, kMessageColumn, ctx_.HighAttr);
  ctx_.tk.sound.Pause(2000);
}

void ScreenRoutines::ErrorBox(std::string_view text) {
  Screen& screen = ctx_.tk.screen;
  screen.WriteAt(" ERROR WITH DBF FILES ", 13, 21, ctx_.BoxAttr);
  screen.Console().Beep();
  // Status 515 gives " Error #515.", 12 characters, within the cut at 20.
  const std::string code = " Error #" + RightAligned(LastDbStatus, 3) + ".";
  screen.WriteAt(CutTo(code, 20), 15, 27, ctx_.BoxAttr);
  screen.WriteAt(text, 17, 21, ctx_.BoxAttr);
  ctx_.tk.sound.Pause(3000);  // the box stays until the caller redraws
}

void ScreenRoutines::BumpTone() {
  ctx_.tk.sound.PlayTone(45);
  ctx_.tk.sound.Pause(45);
  ctx_.tk.sound.StopTone();
}

void ScreenRoutines::SweepTone() {
  for (int hertz = 50; hertz < 700; hertz += 40) {  // 50, 90, ... 690: seventeen tones
    ctx_.tk.sound.PlayTone(hertz);
    ctx_.tk.sound.Pause(50);
    ctx_.tk.sound.StopTone();
  }
}
