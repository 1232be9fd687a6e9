#pragma once
// The program-wide state of dorven: attributes, options, paths, the memo buffer and the
// current record number (through StoreContext, which the record store shares), the call
// times and the mode flags. One object per station, so two stations can run in one process.
#include <cstdint>
#include <string>
#include <vector>

#include "callog/store/store_context.h"

struct ProgramState : StoreContext {
  explicit ProgramState(Toolkit& toolkit) : StoreContext(toolkit) {}

  uint8_t BarAttrs[2] = {0x07, 0x0F};  // (NormalAttr, HighAttr) for the function-key bars
  bool PrintEnabled = true;            // cleared by a P in the option
  bool TextFileEnabled = true;         // cleared by a T in the option
  std::string NetDrive;                // NETDRIVE, put unchanged in front of the file names

  int32_t StartDay = -1;   // day and seconds of day at which the timed call began
  int32_t StartTime = -1;
  int32_t StopDay = -1;    // today, following the clock past midnight
  int32_t NowTime = -1;    // the seconds of day of the last clock reading

  bool FindMode = false;
  bool BrowseMode = false;
  bool TimerMode = false;     // a call is open for entry and timed
  bool EscapeMode = false;    // an entry is parked until T resumes it
  bool MenuBarShown = false;  // the main menu bar is on row 24
  bool EditRequest = false;   // find or browse ask the main loop to open the shown call
  bool EditExisting = false;  // the call under entry is a stored one, to be revised
  bool EditEscaped = false;   // the last EditLine was left with ESC

  std::vector<uint8_t> SavedScreen;   // the 80 x 25 cells found at start, 2 bytes a cell
  std::string BlankLine = std::string(78, ' ');
};
