#pragma once
// The screen routines both programs show: clearing the body and the message row,
// messages on row 6, the database error box, and the two tones.
#include <string_view>

#include "callog/store/store_context.h"

class ScreenRoutines {
 public:
  explicit ScreenRoutines(StoreContext& ctx) : ctx_(ctx) {}

  void ClearMessageRow();   // lower separator on row 22, 76 blanks on row 23
  void ClearBody();         // rows 3-9 and 11-22 blanked, then ClearMessageRow
  void ShowMessage(std::string_view text);
  void ShowReturning(std::string_view text);    // + ". returning...", one second
  void ShowToggledOff(std::string_view text);   // + ". TIMER IS NOW TOGGLED OFF! ", two seconds
  // " ERROR WITH DBF FILES ", the bell, " Error #" + LastDbStatus, the text; three seconds.
  void ErrorBox(std::string_view text);
  void BumpTone();
  void SweepTone();

  std::string BlankLine = std::string(78, ' ');

 private:
  StoreContext& ctx_;
};
