#include "callog/program.h"

#include <algorithm>
#include <string>
#include <utility>

#include "callog/editor_commands.h"
#include "callog/rescue_file.h"
#include "screen/call_files_screen.h"
#include "screen/step_boxes.h"
#include "calls/failure_cause.h"
#include "calls/lock_refusal.h"
#include "engine/status.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/region_lock.h"
#include "toolkit/key_codes.h"

namespace {

constexpr int kExitAfterEscape = 0;
constexpr int kExitFilesNotOpened = 1;
constexpr int kExitStoresStopped = 1;
constexpr std::string_view kFilesBeingPacked = "Files in use by the memo packer";
constexpr std::string_view kFilesUsedByStation = "Files in use by another station: start with /N";
constexpr std::string_view kFilesUsedWithoutN = "Files in use by a station without /N";
constexpr std::string_view kStationsFileProblem = "Problem Opening D3.STN";
// Row 24 while the stores are stopped, in place of the function bar.
constexpr std::string_view kStoresStoppedNotice = " Stores stopped: locks not shared with other machines ";
constexpr int kNoticeRow = 24;
constexpr int kNoticeColumn = 13;
// The printer that stands in for LPT1, unless DORVEN_PRINTER names another file,
// device or ("|" and a command line) a command that takes each report.
constexpr std::string_view kPrinterVariable = "DORVEN_PRINTER";
constexpr std::string_view kDefaultPrinter = "/dev/lp0";

// Locks that stay on one machine cannot be tested from it: the stations file shows
// them. For standard error once the stores stopped.
std::string StoresStoppedReason(const CallFiles& files, const UnseenStation& station) {
  return CallFilesDirectory(files) + ": station " + std::to_string(station.pid) + " on " + station.host +
         " holds no lock this machine can see; stores stopped";
}

// Program commands of the line editor, each bound to one key.
constexpr struct {
  uint8_t command;
  uint16_t key;
} kEditorKeys[] = {
    {kCommandUp, kKeyUp},          {kCommandDown, kKeyDown},   {kCommandHome, kKeyHome},  {kCommandEnd, kKeyEnd},
    {kCommandSave, kKeyCtrlEnter}, {kCommandAbort, kKeyCtrlT}, {kCommandMemo, kKeyCtrlP}, {kCommandPrint, kKeyCtrlO},
};

}  // namespace

bool HeapHoldsMemoBuffer() { return platform::LargestFreeBlock() >= kMemoBufferSize; }

Program::Program(Toolkit& toolkit, std::vector<std::string> parameters, EnvironmentLookup environment,
                 const platform::FileEnv* env)
    : tk_(toolkit),
      settings_(ReadProgramSettings(parameters, std::move(environment))),
      routines_(toolkit, scheme_),
      store_(settings_.files, env),
      presence_(env),
      heartbeat_(toolkit.clock),
      clock_(toolkit, scheme_),
      lock_notice_(toolkit, clock_, scheme_),
      form_(toolkit.screen, scheme_),
      report_(toolkit, routines_, settings_, printer_, store_),
      memo_(toolkit, scheme_),
      entry_(Parts(), settings_, memo_),
      find_(Parts()),
      browse_(Parts()),
      menu_(toolkit, routines_, clock_, scheme_) {
  // Existing files are always opened for shared reading and writing here (the platform's
  // files deny nothing), so several stations can work on one table and memo file.
  clock_.SyncTickCount();
  store_.WatchLockWaits(lock_notice_.Patience());
  store_.GateStores([this] { return StoresAllowed(); });
  clock_.OnKeyWait([this] { return Beat(); });
  // Opened for the whole run; a printer that is not ready now is tried again at each print.
  const std::string printer = settings_.Environment(kPrinterVariable);
  printer_.Open(printer.empty() ? std::string(kDefaultPrinter) : printer);
  BindEditorKeys();
}

ScreenParts Program::Parts() { return ScreenParts{tk_, routines_, clock_, scheme_, store_, report_, form_}; }

void Program::BindEditorKeys() {
  // Outside any screen the editors' keys come with the menu's clock.
  tk_.keyboard.SetKeyWaitHook([this] { return clock_.WaitKey(ClockFace::Menu(parked_.has_value())); });
  for (const auto& binding : kEditorKeys) {
    (void)tk_.bindings.BindEditKey(binding.command, 1, binding.key, 0);
  }
}

void Program::ChooseColourScheme() { scheme_ = ColourSchemeFor(tk_.screen.VideoMode()); }

// Every station holds the presence byte of the table shared for its whole run, so the
// memo packer, which must take it exclusively, never replaces the files under a station
// at work; while a pack holds it, the program does not start. A table that cannot be
// opened at all is left to OpenCallFiles to report.
std::vector<std::string> Program::RescueCalls() {
  std::vector<RescueWrite> written;
  if (const CallEntry* editing = entry_.Editing()) {
    written.push_back(
        WriteRescueFile(settings_, memo_.WithLiveMemo(*editing), tk_.clock, "the call on the form", store_.Env()));
  }
  if (parked_) written.push_back(WriteRescueFile(settings_, *parked_, tk_.clock, "the parked call", store_.Env()));
  // A call brought back from a rescue file now has a newer one.
  if (!written.empty() && std::all_of(written.begin(), written.end(), [](const RescueWrite& w) { return w.saved; })) {
    rescues_.Superseded();
  }
  std::vector<std::string> lines;
  for (const RescueWrite& w : written) lines.push_back(w.line);
  lines.insert(lines.end(), rescues_.Notes().begin(), rescues_.Notes().end());
  return lines;
}

// On a shared directory the locks are all that keeps two stations from storing over
// each other: a mount that grants every lock and enforces none is refused before any
// lock is relied on.
bool Program::CheckLocks() {
  if (!settings_.options.network_mode || CallFileLocksExclude(settings_.files, store_.Env())) return true;
  routines_.ErrorBox(kLocksNotEnforced, kLocksDoNotWork);
  start_failure_ = LocksRefusedReason(settings_.files, kNetworkModeRefused);
  return false;
}

// Without /N a station takes no lock around its stores: it holds the byte exclusively,
// alone on the files or not started.
bool Program::HoldStation() {
  const std::string& table = settings_.files.table_path;
  const bool network = settings_.options.network_mode;
  if ((network ? presence_.HoldShared(table) : presence_.HoldAlone(table)) || !presence_.HeldElsewhere()) return true;
  if (presence_.RefusedBy() == StationLock::Holder::kPacker) {
    routines_.ErrorBox(presence_.Status(), kFilesBeingPacked);
    start_failure_ = table + ": in use by the memo packer";
  } else if (network) {
    routines_.ErrorBox(presence_.Status(), kFilesUsedWithoutN);
    start_failure_ = table + ": a station uses these files without /N";
  } else {
    routines_.ErrorBox(presence_.Status(), kFilesUsedByStation);
    start_failure_ = table + ": another station uses these files; start every station with /N";
  }
  return false;
}

// Every station, with /N or without, beats in the stations file: where the locks stay
// on each machine, the beats are what the stations see of each other.
bool Program::JoinStations() {
  const std::string path = StationsFilePath(settings_.files.table_path);
  const platform::IoStatus status = heartbeat_.Join(path, settings_.files.table_path);
  if (status == 0) return true;
  routines_.ErrorBox(status, kStationsFileProblem);
  start_failure_ = path + ": " +
                   (status == platform::kLockViolation ? std::string("every station slot is taken")
                                                       : platform::SystemReason(status.error_number()));
  return false;
}

std::chrono::milliseconds Program::Beat() {
  heartbeat_.BeatIfDue();
  if (heartbeat_.Alarm()) {
    if (!stores_stopped_shown_) {
      stores_stopped_shown_ = true;
      std::vector<uint8_t> covered;
      tk_.screen.SaveRect(1, 1, 80, 25, covered);
      routines_.ErrorBox(kLocksNotEnforced, kStationsDoNotShareLocks);
      tk_.screen.RestoreRect(1, 1, 80, 25, covered);
    }
    tk_.screen.WriteAt(std::string(78, ' '), kNoticeRow, 2, scheme_.normal_attr);
    tk_.screen.WriteAt(kStoresStoppedNotice, kNoticeRow, kNoticeColumn, scheme_.high_attr);
  }
  return heartbeat_.UntilNextBeat();
}

// A store waits for the first full look at the stations file (two periods after the
// start), so that a station already running elsewhere is seen before it; and once one
// is seen, none is made.
std::optional<StepFailure> Program::StoresAllowed() {
  while (!heartbeat_.FullCheckDone()) {
    tk_.screen.Console().Sleep(std::max(heartbeat_.UntilNextBeat(), std::chrono::milliseconds(1)));
    heartbeat_.BeatIfDue();
  }
  if (!heartbeat_.Alarm()) return std::nullopt;
  stores_stopped_shown_ = true;  // the store's own box says it
  return StepFailure{StoreStep::kStoresStopped, kLocksNotEnforced};
}

bool Program::OpenCallFiles() {
  const DbStatus status = OpenCallFilesShown(store_, routines_);
  if (status != kOk) {
    const FailureCause cause = CauseOf(status, store_.FailedPath());
    start_failure_ = cause.file + ": " + cause.reason;
    // D3.DBT gone and D3.BAK there is a pack whose commit was cut short.
    const bool memo_missing = status == kDosFileNotFound && store_.FailedPath() == settings_.files.memo_path;
    if (memo_missing && platform::FileExists(settings_.net_drive + "D3.BAK")) {
      start_failure_ += "; D3.BAK is there, left by an interrupted pack: d3pack recovers it";
    }
  }
  return status == kOk;
}

void Program::CloseCallFiles() { (void)CloseCallFilesShown(store_, routines_); }

int Program::Start() {
  ChooseColourScheme();
  tk_.screen.Cursor().Save();
  tk_.screen.SaveRect(1, 1, 80, 25, saved_screen_);
  int exit_status = kExitFilesNotOpened;
  if (CheckLocks() && HoldStation() && OpenCallFiles()) {
    if (JoinStations()) {
      MainLoop();
      exit_status = kExitAfterEscape;
    }
    CloseCallFiles();
    if (heartbeat_.Alarm()) {
      start_failure_ = StoresStoppedReason(settings_.files, *heartbeat_.Alarm());
      exit_status = kExitStoresStopped;
    }
    heartbeat_.Leave();
  }
  presence_.Release();  // the run is over: another station may start
  // Also after a failed open: the operator gets back the screen the program found.
  tk_.screen.Cursor().Restore();
  tk_.screen.RestoreRect(1, 1, 80, 25, saved_screen_);
  tk_.screen.Present();
  return exit_status;
}

// ESC ends the program; while an entry is parked the menu asks first, and only Y ends
// it: the parked call is then not stored.
void Program::MainLoop() {
  menu_.DrawWholeScreen();
  bool redraw = true;
  for (;;) {
    if (!parked_) parked_ = rescues_.TakeNext();
    const MenuCommand command =
        menu_.Choose(parked_.has_value(), redraw, RescueNotice{rescues_.Announced(), rescues_.Waiting()});
    redraw = true;
    switch (command) {
      case MenuCommand::kFind: RunFind(); break;
      case MenuCommand::kTimer: RunEntry(); break;
      case MenuCommand::kBrowse: RunBrowse(); break;
      case MenuCommand::kNone: redraw = false; break;
      case MenuCommand::kStay: break;
      case MenuCommand::kQuit: return;
    }
  }
}

void Program::RunFind() {
  FindResult result = find_.Run(parked_.has_value());
  if (result.chosen) Revise(*result.chosen);
}

void Program::RunBrowse() {
  BrowseResult result = browse_.Run(parked_.has_value());
  if (result.chosen) Revise(*result.chosen);
}

void Program::Revise(const FoundCall& found) {
  routines_.ClearBody();
  TakeEntryResult(entry_.Revise(found));
}

void Program::RunEntry() {
  if (parked_) {
    CallEntry entry = std::move(*parked_);
    parked_.reset();
    rescues_.Resumed();
    EntryResult result = entry_.Resume(std::move(entry));
    rescues_.EntryEnded(result.end);
    TakeEntryResult(std::move(result));
  } else {
    TakeEntryResult(entry_.NewCall());
  }
}

void Program::TakeEntryResult(EntryResult result) { parked_ = std::move(result.parked); }
