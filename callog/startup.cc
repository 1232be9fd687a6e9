// Start-up: the option and the environment, the tick count, the editors' key-wait hook
// and keys, the colour scheme, and the run between opening and closing the call files.
#include <utility>

#include "callog/call_log.h"
#include "callog/editor_commands.h"
#include "callog/program_options.h"
#include "platform/heap.h"
#include "toolkit/key_codes.h"

namespace {

constexpr size_t kNetDriveLength = 30;
constexpr size_t kPathLength = 28;
constexpr int kExitAfterEscape = 0;
constexpr int kExitFilesNotOpened = 1;
constexpr std::string_view kFilesBeingPacked = "Files in use by the memo packer";
// The printer that stands in for LPT1, unless DORVEN_PRINTER names another file,
// device or ("|" and a command line) a command that takes each report.
constexpr std::string_view kPrinterVariable = "DORVEN_PRINTER";
constexpr std::string_view kDefaultPrinter = "/dev/lp0";

// Program commands of the line editor, each bound to one key.
constexpr struct {
  uint8_t command;
  uint16_t key;
} kEditorKeys[] = {
    {kCommandUp, kKeyUp},          {kCommandDown, kKeyDown},   {kCommandHome, kKeyHome},
    {kCommandEnd, kKeyEnd},        {kCommandSave, kKeyCtrlEnter}, {kCommandAbort, kKeyCtrlT},
    {kCommandMemo, kKeyCtrlP},     {kCommandPrint, kKeyCtrlO},
};

}  // namespace

bool HeapHoldsMemoBuffer() { return platform::LargestFreeBlock() >= kMemoBufferSize; }

CallLog::CallLog(Toolkit& toolkit, std::vector<std::string> parameters, EnvironmentLookup environment)
    : Tk(toolkit),
      State(toolkit),
      Routines(State),
      Store(State, Routines),
      Ticks(toolkit.clock),
      parameters_(std::move(parameters)),
      environment_(std::move(environment)) {}

int CallLog::Start() {
  Initialise();
  return Run();
}

void CallLog::Initialise() {
  ReadOptionAndEnvironment();
  // Existing files are always opened for shared reading and writing here (the platform's
  // files deny nothing), so several stations can work on one table and memo file.
  SyncTickCount();
  State.StartDay = State.StartTime = State.StopDay = State.NowTime = -1;
  State.FindMode = State.BrowseMode = State.TimerMode = State.EscapeMode = false;
  State.MenuBarShown = State.EditRequest = State.EditExisting = State.StoreBusy = false;
  State.EditEscaped = false;
  State.CurrentRecNo = 0;
  Store.FormRecord.Clear();
  Browse = BrowseState{};  // the first browse of the run starts at record 1
  Find = FindState{};
  OpenPrinter();
  BindEditorKeys();
}

// Opened for the whole run; a printer that is not ready now is tried again at each print.
void CallLog::OpenPrinter() {
  const std::string target = EnvironmentValue(kPrinterVariable);
  Printer.Open(target.empty() ? std::string(kDefaultPrinter) : target);
}

void CallLog::ReadOptionAndEnvironment() {
  ProgramOptions options = ReadProgramOption(parameters_.empty() ? std::string_view() : parameters_.front());
  State.NetworkMode = options.NetworkMode;
  State.PrintEnabled = options.PrintEnabled;
  State.TextFileEnabled = options.TextFileEnabled;
  State.NetDrive = EnvironmentValue("NETDRIVE").substr(0, kNetDriveLength);
  State.DbfPath = (State.NetDrive + "D3.DBF").substr(0, kPathLength);
  State.DbtPath = (State.NetDrive + "D3.DBT").substr(0, kPathLength);
}

std::string CallLog::EnvironmentValue(std::string_view name) const {
  if (!environment_) return std::string();
  return environment_(name).value_or(std::string());
}

void CallLog::BindEditorKeys() {
  Tk.keyboard.SetKeyWaitHook([this] { return WaitKeyWithClock(); });
  for (const auto& binding : kEditorKeys) {
    (void)Tk.bindings.BindEditKey(binding.command, 1, binding.key, 0);
  }
}

void CallLog::ChooseColourScheme() {
  State.Scheme = ColourSchemeFor(Tk.screen.VideoMode());
  State.ApplyScheme(State.Scheme);
  State.BarAttrs[0] = State.NormalAttr;
  State.BarAttrs[1] = State.HighAttr;
}

// Every station holds the presence byte of the table shared for its whole run, so the
// memo packer, which must take it exclusively, never replaces the files under a station
// at work; while a pack holds it, the program does not start. A table that cannot be
// opened at all is left to OpenCallFiles to report.
bool CallLog::HoldStation() {
  if (Presence.HoldShared(State.DbfPath) || !Presence.HeldElsewhere()) return true;
  LastDbStatus = Presence.Status();
  Routines.ErrorBox(kFilesBeingPacked);
  return false;
}

int CallLog::Run() {
  ChooseColourScheme();
  Tk.screen.SaveCursor();
  Tk.screen.SaveRect(1, 1, 80, 25, State.SavedScreen);
  int exit_status = kExitFilesNotOpened;
  if (HoldStation() && Store.OpenCallFiles()) {
    Store.StoreRecord.Clear();
    MainLoop();
    Store.CloseCallFiles();
    exit_status = kExitAfterEscape;
  }
  // Also after a failed open: the operator gets back the screen the program found.
  Tk.screen.RestoreCursor();
  Tk.screen.RestoreRect(1, 1, 80, 25, State.SavedScreen);
  Tk.screen.Present();
  return exit_status;
}
