// A small program for the terminal test: draws a frame and a row of code-page-437
// glyphs on the terminal console, then echoes the key word of every key on the
// screen until F10. With --idle SECONDS it first waits idle the way the call log's
// key-wait loop does (a clock refresh each second) and shows the CPU time it used.
// With --pid-file PATH it writes its process id there (for the signal tests). The
// key x ends it with exit(3) and the terminal left to the exit handler. With
// --note-termination yes it takes SIGTERM and SIGHUP at its key wait, as a program
// with work to save does: the terminal back, a line on standard error, 128 + signal.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/terminal_console.h"
#include "toolkit/dates.h"
#include "toolkit/key_codes.h"
#include "toolkit/toolkit.h"

namespace {

constexpr uint8_t kFrameAttr = 0x1F, kTextAttr = 0x1E;
constexpr int kFirstEchoRow = 5, kLastEchoRow = 18, kWordsPerRow = 15;

std::string Hex4(uint16_t key) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", key);
  return text;
}

std::string TimeNow(platform::Clock& clock) {
  const platform::DosTime t = clock.TimeOfDay();
  return TimeToText("hh:mm:ss", SecondsOf(t.hour, t.minute, t.second));
}

// Waits idle for `seconds` as a key-wait loop does, refreshing a clock each second;
// gives the CPU time used meanwhile, in microseconds.
long IdleFor(Toolkit& toolkit, int seconds) {
  const std::clock_t cpu_start = std::clock();
  const int64_t end = toolkit.clock.MonotonicMicros() + seconds * int64_t{1'000'000};
  while (toolkit.clock.MonotonicMicros() < end) {
    toolkit.screen.WriteAt("Idle, clock " + TimeNow(toolkit.clock), 2, 3, kTextAttr);
    if (toolkit.keyboard.KeyReady()) break;
    const int64_t micros_into_second = toolkit.clock.TimeOfDay().hundredths * int64_t{10'000};
    toolkit.keyboard.Idle(std::chrono::milliseconds((1'000'000 - micros_into_second) / 1000 + 1));
  }
  return static_cast<long>((std::clock() - cpu_start) * 1'000'000.0 / CLOCKS_PER_SEC);
}

// The next key; none when a noted SIGTERM or SIGHUP asks the program to end.
std::optional<uint16_t> WaitKeyOrTermination(Toolkit& toolkit) {
  while (!toolkit.keyboard.KeyReady()) {
    if (platform::TerminationAsked() != 0) return std::nullopt;
    toolkit.keyboard.Idle(std::chrono::milliseconds(1000));
  }
  return toolkit.keyboard.WaitKey();
}

}  // namespace

int main(int argc, char** argv) {
  int idle_seconds = 0;
  std::string pid_file;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--idle") idle_seconds = std::stoi(argv[i + 1]);
    if (option == "--pid-file") pid_file = argv[i + 1];
    if (option == "--note-termination") platform::NoteTerminationForKeyWait();
  }
  platform::RealClock clock;
  std::string error;
  std::unique_ptr<platform::TerminalConsole> console = platform::TerminalConsole::Open(clock, error);
  if (!console) {
    std::cerr << "echo_keys: " << error << '\n';
    return 2;
  }
  // The process id without POSIX calls: /proc/self names it.
  if (!pid_file.empty()) std::ofstream(pid_file) << std::filesystem::read_symlink("/proc/self").string() << '\n';
  Toolkit toolkit(*console, clock);
  Screen& screen = toolkit.screen;
  screen.Window().SetAttr(0x07);
  screen.ClearWindow();
  screen.Cursor().Off();
  screen.DrawFrame(1, 1, 80, 25, kFrameAttr, 0x70, " ECHO KEYS ");
  screen.WriteAt("VideoMode " + std::to_string(screen.VideoMode()), 3, 3, kTextAttr);
  screen.WriteAt("Glyphs: \x01\x07\xf9\xb0\xdb\x82\xe1 end", 20, 3, kTextAttr);
  screen.WriteAt("F10 ends", 23, 3, kTextAttr);

  if (idle_seconds > 0) {
    const long cpu_micros = IdleFor(toolkit, idle_seconds);
    screen.WriteAt("IDLE CPU " + std::to_string(cpu_micros) + " us in " + std::to_string(idle_seconds) + " s", 21, 3,
                   kTextAttr);
  }
  screen.WriteAt("READY", 22, 3, kTextAttr);

  int echoed = 0;
  for (;;) {
    const std::optional<uint16_t> waited = WaitKeyOrTermination(toolkit);
    if (!waited) {
      console->Restore();
      std::cerr << "echo_keys: ended by signal " << platform::TerminationAsked() << " at the key wait\n";
      return 128 + platform::TerminationAsked();
    }
    const uint16_t key = *waited;
    if (key == kKeyF10) break;
    if (key == 0x2D78) std::exit(3);  // x: an error exit, no Restore
    const int row = kFirstEchoRow + (echoed / kWordsPerRow) % (kLastEchoRow - kFirstEchoRow + 1);
    const int column = 3 + (echoed % kWordsPerRow) * 5;
    screen.WriteAt(Hex4(key), row, column, kTextAttr);
    screen.WriteAt(std::to_string(++echoed) + " keys", 4, 3, kTextAttr);
  }
  console->Restore();
  return 0;
}
