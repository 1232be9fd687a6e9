#pragma once
// dorven, the call log of one station: it owns the console's toolkit, the record
// store, the station lock, the printer and the clock, and the loop that hands control
// and values between the screens: the main menu, record entry (with the memo editor),
// find, browse and the report. The steps of the start (startup_steps.h) and the
// station's presence among the others (station_presence.h) are parts of their own. A call found or browsed goes to
// entry as a value; an entry that is parked comes back as one and waits here for T. Two Program objects over two
// toolkits are two stations.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "callog/call_clock.h"
#include "callog/form/call_form.h"
#include "callog/program_settings.h"
#include "callog/rescue_queue.h"
#include "callog/startup_steps.h"
#include "callog/station_presence.h"
#include "callog/screens/browse_screen.h"
#include "callog/screens/entry_screen.h"
#include "callog/screens/find_screen.h"
#include "callog/screens/lock_wait_notice.h"
#include "callog/screens/memo_screen.h"
#include "callog/screens/menu_screen.h"
#include "callog/screens/report.h"
#include "calls/call_store.h"
#include "screen/colour_scheme.h"
#include "screen/screen_routines.h"
#include "platform/printer_port.h"
#include "toolkit/toolkit.h"

class Program {
 public:
  // `parameters` are the command-line parameters after the program name. The call files
  // and text files go by `env` (none: the plain env), which must outlive it.
  Program(Toolkit& toolkit, std::vector<std::string> parameters, EnvironmentLookup environment,
          const platform::FileEnv* env = nullptr);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The whole run: 0 after ESC at the main menu, 1 when the call files could not be
  // opened (or the memo packer or a station it may not work beside holds them, or in
  // network mode their locks do not exclude other programs), and after a run whose
  // stores were stopped because a station elsewhere holds no lock this machine sees.
  // The screen found at the start comes back.
  int Start();
  // The calls a signal would lose, the one on the form and the parked one, each written
  // to a file of its own beside the call files; the lines that name them.
  std::vector<std::string> RescueCalls();
  // For standard error at the end: rescue files that could not be read back or renamed.
  const std::vector<std::string>& RescueNotes() const { return rescues_.Notes(); }
  // Why Start gave 1, as "file: reason", for standard error once the terminal is back.
  const std::string& StartFailure() const { return startup_.Failure(); }

  // The steps of the start and the end, around the main loop.
  StartupSteps& Startup() { return startup_; }
  void MainLoop();
  // The commands of the main menu: F, T (a new call, or the parked one resumed), B.
  void RunFind();
  void RunEntry();
  void RunBrowse();
  // Record entry of a call that find or browse took: its end decides what is parked.
  void Revise(const FoundCall& found);

  // What a station's tests look at.
  const std::optional<CallEntry>& Parked() const { return parked_; }
  const ProgramSettings& Settings() const { return settings_; }
  const ColourScheme& Scheme() const { return scheme_; }
  CallStore& Store() { return store_; }
  CallClock& Clock() { return clock_; }
  StationPresence& Presence() { return presence_; }
  EntryScreen& Entry() { return entry_; }
  FindScreen& Find() { return find_; }
  BrowseScreen& Browse() { return browse_; }

 private:
  ScreenParts Parts();  // for the screens, once the members they name are made
  void BindEditorKeys();
  void TakeEntryResult(EntryResult result);

  Toolkit& tk_;
  ProgramSettings settings_;
  ColourScheme scheme_;
  ScreenRoutines routines_;
  CallStore store_;
  StationPresence presence_;
  StartupSteps startup_;
  platform::PrinterPort printer_;  // LPT1's stand-in, opened at start-up
  CallClock clock_;
  LockWaitNotice lock_notice_;  // the store's waits for the other stations' locks
  CallFormView form_;
  Report report_;
  MemoScreen memo_;
  EntryScreen entry_;
  FindScreen find_;
  BrowseScreen browse_;
  MenuScreen menu_;

  std::optional<CallEntry> parked_;               // an entry left with ESC, until T resumes it
  RescueQueue rescues_{settings_, store_.Env()};  // the calls earlier runs wrote out, parked in turn
  std::vector<uint8_t> saved_screen_;             // the 80 x 25 cells found at the start, 2 bytes a cell
};

// The memory check of the start: the heap can give the memo buffer (kMemoBufferSize).
bool HeapHoldsMemoBuffer();
