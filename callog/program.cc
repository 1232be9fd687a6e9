#include "callog/program.h"

#include <optional>
#include <string>
#include <utility>

#include "callog/editor_commands.h"
#include "platform/heap.h"
#include "toolkit/key_codes.h"

namespace {

constexpr int kExitAfterEscape = 0;
constexpr int kExitFilesNotOpened = 1;
constexpr int kExitStoresStopped = 1;
// The printer that stands in for LPT1, unless DORVEN_PRINTER names another file,
// device or ("|" and a command line) a command that takes each report.
constexpr std::string_view kPrinterVariable = "DORVEN_PRINTER";
constexpr std::string_view kDefaultPrinter = "/dev/lp0";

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
      presence_(toolkit, routines_, scheme_, env),
      startup_(toolkit, settings_, scheme_, routines_, store_, presence_),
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
  store_.GateStores([this] { return presence_.StoresAllowed(); });
  clock_.OnKeyWait([this] { return presence_.Beat(); });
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

// The calls a signal would lose: the one on the form with its memo as the operator sees it.
std::vector<std::string> Program::RescueCalls() {
  std::optional<CallEntry> on_form;
  if (const CallEntry* editing = entry_.Editing()) on_form = memo_.WithLiveMemo(*editing);
  return rescues_.WriteOut(on_form ? &*on_form : nullptr, parked_ ? &*parked_ : nullptr, tk_.clock);
}

int Program::Start() {
  startup_.ChooseColourScheme();
  tk_.screen.Cursor().Save();
  tk_.screen.SaveRect(1, 1, 80, 25, saved_screen_);
  int exit_status = kExitFilesNotOpened;
  if (startup_.CheckLocks() && startup_.HoldStation() && startup_.OpenCallFiles()) {
    if (startup_.JoinStations()) {
      MainLoop();
      exit_status = kExitAfterEscape;
    }
    startup_.CloseCallFiles();
    if (startup_.LeaveStations()) exit_status = kExitStoresStopped;
  }
  presence_.Lock().Release();  // the run is over: another station may start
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
