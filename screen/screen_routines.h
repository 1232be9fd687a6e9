#pragma once
// The screen routines both programs show: clearing the body and the message row,
// messages on row 6, the database error box, the record counters, and the two tones.
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/colour_scheme.h"
#include "engine/status.h"
#include "toolkit/toolkit.h"

class ScreenRoutines {
 public:
  // `scheme` is read at every call: the program chooses it once the screen is known.
  ScreenRoutines(Toolkit& toolkit, const ColourScheme& scheme) : tk_(toolkit), scheme_(scheme) {}

  void ClearMessageRow();  // lower separator on row 22, 76 blanks on row 23
  void ClearBody();        // rows 3-9 and 11-22 blanked, then ClearMessageRow
  void ShowMessage(std::string_view text);
  void ShowReturning(std::string_view text);   // + ". returning...", one second
  void ShowToggledOff(std::string_view text);  // + ". TIMER IS NOW TOGGLED OFF! ", two seconds
  // " ERROR WITH DBF FILES ", the bell, " Error #" + `status`, the text; three seconds,
  // then the cells it covered come back.
  void ErrorBox(DbStatus status, std::string_view text);
  // From now on an error box stays on the screen after its pause: for a program whose
  // last screen stays on the terminal when it ends, so its box is still read there.
  void LeaveBoxesShown() { boxes_stay_ = true; }
  // On the top border, through standard output (at the cursor, in the current text
  // attribute, the cursor put back): "TotalRec#" from column 3 and "ReadRec#" ending
  // at column 78, each number right-aligned in 4 columns; a wider one takes more of the
  // border. The border's stretches either side of the title are first filled again
  // with `fill` (the frame's line), so no digit of a longer number stays behind.
  void ShowRecordCounters(int32_t total, int32_t read, char fill = '\xCD');
  void BumpTone();
  void SweepTone();

  Screen& screen() { return tk_.screen; }
  const ColourScheme& scheme() const { return scheme_; }

  static inline const std::string kBlankLine = std::string(78, ' ');

 private:
  Toolkit& tk_;
  const ColourScheme& scheme_;
  bool boxes_stay_ = false;
};
