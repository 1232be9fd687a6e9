// d3pack: packs the memo file of the call table in the current directory.
// Exit status 0 after success, 1 after any failure.
//
// On a terminal the packer's screen is shown by the terminal console, which works in
// the terminal's alternate screen; when it gives the shell screen back, the lines of
// the packer's last screen are printed there, so what it wrote stays in view.
// Without a terminal (cron, or output redirected) only plain lines are written.
#include <iostream>
#include <memory>
#include <string>

#include "pack/memo_packer.h"
#include "pack/plain_console.h"
#include "pack/screen_lines.h"
#include "platform/clock.h"
#include "platform/terminal_console.h"
#include "toolkit/toolkit.h"

namespace {
constexpr int kExitPacked = 0;
constexpr int kExitFailed = 1;

int ExitStatus(bool packed) { return packed ? kExitPacked : kExitFailed; }
}  // namespace

int main() {
  platform::RealClock clock;
  std::string no_terminal;
  std::unique_ptr<platform::TerminalConsole> terminal = platform::TerminalConsole::Open(clock, no_terminal);
  if (!terminal) {
    PlainConsole console;
    Toolkit toolkit(console, clock);
    MemoPacker packer(toolkit, "", &std::cout);
    return ExitStatus(packer.Run());
  }

  Toolkit toolkit(*terminal, clock);
  MemoPacker packer(toolkit, "", nullptr);
  const bool packed = packer.Run();
  const platform::ScreenMemory last_screen = toolkit.screen.Memory();
  terminal->Restore();
  std::cout << ScreenLines(last_screen) << std::flush;
  return ExitStatus(packed);
}
