#pragma once
// The steps that start a station and end its run, each shown in a box when it fails:
// the colour scheme, the lock check of network mode, the presence byte, the call files
// and the stations file. A failed step leaves its reason, as "file: reason", for
// standard error once the terminal is back.
#include <string>

#include "callog/program_settings.h"
#include "callog/station_presence.h"
#include "calls/call_store.h"
#include "screen/colour_scheme.h"
#include "screen/screen_routines.h"
#include "toolkit/toolkit.h"

class StartupSteps {
 public:
  StartupSteps(Toolkit& toolkit, const ProgramSettings& settings, ColourScheme& scheme, ScreenRoutines& routines,
               CallStore& store, StationPresence& presence)
      : tk_(toolkit), settings_(settings), scheme_(scheme), routines_(routines), store_(store), presence_(presence) {}

  void ChooseColourScheme();  // from the video mode, once, before the files are opened
  bool CheckLocks();          // network mode: false when the directory's locks do not exclude
  bool HoldStation();         // false when the memo packer, or a station it may not work beside, holds the files
  bool JoinStations();        // the stations file: a slot of this station's own, and its heartbeat
  bool OpenCallFiles();
  void CloseCallFiles();
  // The station's slot given up; true when the stores were stopped during the run
  // because a station elsewhere holds no lock this machine sees.
  bool LeaveStations();

  const std::string& Failure() const { return failure_; }

 private:
  Toolkit& tk_;
  const ProgramSettings& settings_;
  ColourScheme& scheme_;
  ScreenRoutines& routines_;
  CallStore& store_;
  StationPresence& presence_;
  std::string failure_;
};
