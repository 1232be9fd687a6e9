// d3pack: packs the memo file of the call table in the current directory.
// Exit status 0 after success, 1 after any failure, 2 for an argument it does not know;
// --help and --version answer before any file is opened.
//
// On a terminal the packer's screen is shown by the terminal console, which works in
// the terminal's alternate screen; when it gives the shell screen back, the lines of
// the packer's last screen are printed there, so what it wrote stays in view.
// Without a terminal (cron, or output redirected), or with --quiet, there is no screen:
// standard output gets the summary of a pack that succeeded (nothing with --quiet),
// standard error why a pack failed, what it mended or could not keep, and which way
// an interrupted pack was finished. On a terminal the shell lines come after the
// screen's: the failures on standard error, the summary on standard output.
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

int Finish(const MemoPacker& packer, bool packed, bool quiet) {
  for (const std::string& line : packer.ErrorLines()) std::cerr << line << '\n';
  if (!quiet && !packer.SummaryLine().empty()) std::cout << packer.SummaryLine() << '\n';
  std::cout << std::flush;
  if (!std::cout) {
    // The pack stands, but whoever reads the output would not learn of it.
    std::cerr << kProgramName << ": standard output: the summary could not be written\n";
    return kExitFailed;
  }
  return packed ? kExitPacked : kExitFailed;
}

int Pack(bool quiet) {
  platform::RealClock clock;
  std::string no_terminal;
  std::unique_ptr<platform::TerminalConsole> terminal =
      quiet ? nullptr : platform::TerminalConsole::Open(clock, no_terminal);
  if (!terminal) {
    PlainConsole console;
    Toolkit toolkit(console, clock);
    std::ostream no_screen(nullptr);  // the screen's plain lines go nowhere
    MemoPacker packer(toolkit, "", &no_screen, *platform::FileEnv::Plain());
    const bool packed = packer.Run();
    if (!packer.RecoveryLine().empty()) std::cerr << packer.RecoveryLine() << '\n';
    return Finish(packer, packed, quiet);
  }

  Toolkit toolkit(*terminal, clock);
  MemoPacker packer(toolkit, "", nullptr, *platform::FileEnv::Plain());
  const bool packed = packer.Run();
  const platform::ScreenMemory last_screen = toolkit.screen.Memory();
  terminal->Restore();
  std::cout << ScreenLines(last_screen);
  return Finish(packer, packed, quiet);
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
  return command.what == PackCommand::Action::kPack ? Pack(command.quiet) : Answer(command);
}
