// d3pack: packs the memo file of the call table in the current directory.
// Exit status 0 after success, 1 after any failure, 2 for an argument it does not know;
// --help and --version answer before any file is opened.
//
// On a terminal the packer's screen is shown by the terminal console, which works in
// the terminal's alternate screen; when it gives the shell screen back, the lines of
// the packer's last screen are printed there, so what it wrote stays in view.
// Without a terminal (cron, or output redirected) only plain lines are written.
// Either way the shell lines come last: why a pack failed and what the packed files
// could not keep on standard error, the summary of a pack on standard output.
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pack/memo_packer.h"
#include "pack/options.h"
#include "pack/pack_texts.h"
#include "pack/plain_console.h"
#include "pack/screen_lines.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/terminal_console.h"
#include "toolkit/toolkit.h"

namespace {
constexpr int kExitPacked = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Finish(const MemoPacker& packer, bool packed) {
  for (const std::string& line : packer.ErrorLines()) std::cerr << line << '\n';
  if (!packer.SummaryLine().empty()) std::cout << packer.SummaryLine() << '\n';
  std::cout << std::flush;
  return packed ? kExitPacked : kExitFailed;
}

int Pack() {
  platform::RealClock clock;
  std::string no_terminal;
  std::unique_ptr<platform::TerminalConsole> terminal = platform::TerminalConsole::Open(clock, no_terminal);
  if (!terminal) {
    PlainConsole console;
    Toolkit toolkit(console, clock);
    MemoPacker packer(toolkit, "", &std::cout, *platform::FileEnv::Plain());
    const bool packed = packer.Run();
    return Finish(packer, packed);
  }

  Toolkit toolkit(*terminal, clock);
  MemoPacker packer(toolkit, "", nullptr, *platform::FileEnv::Plain());
  const bool packed = packer.Run();
  const platform::ScreenMemory last_screen = toolkit.screen.Memory();
  terminal->Restore();
  std::cout << ScreenLines(last_screen);
  return Finish(packer, packed);
}

// --help, --version and a bad argument, answered before any file is opened.
int Answer(const PackCommand& command) {
  if (command.what == PackCommand::Action::kHelp) {
    std::cout << PackUsageText();
  } else if (command.what == PackCommand::Action::kVersion) {
    std::cout << PackVersionLine() << '\n';
  } else {
    std::cerr << kProgramName << ": " << command.error << '\n' << PackUsageText();
    return kExitUsage;
  }
  return kExitPacked;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const PackCommand command = ParsePackCommand(arguments);
  return command.what == PackCommand::Action::kPack ? Pack() : Answer(command);
}
