// dorven on the terminal: the memory check, then the call log on the terminal console
// until ESC at the main menu. The terminal is given back on every way out, and after a
// run the title stays on the shell's screen in bold; the exit status is 1 when the call
// files could not be opened, 2 for a bad argument.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "callog/command_line.h"
#include "callog/program.h"
#include "callog/program_settings.h"
#include "callog/screen_texts.h"
#include "screen/step_boxes.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/terminal_console.h"
#include "version/program_version.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

std::optional<std::string> ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const CommandLine command_line = ReadCommandLine(arguments);
  switch (command_line.action) {
    case CommandLineAction::kHelp: std::cout << DorvenUsage(); return 0;
    case CommandLineAction::kVersion: std::cout << VersionLine("dorven") << '\n'; return 0;
    case CommandLineAction::kRefuse:
      std::cerr << "dorven: " << command_line.refused << '\n' << DorvenUsage();
      return kExitUsage;
    case CommandLineAction::kRun: break;
  }
  // Paths that cannot be opened are refused before the terminal is touched.
  const ProgramSettings settings = ReadProgramSettings(arguments, ProcessEnvironment);
  for (const std::string& path : {settings.files.table_path, settings.files.memo_path}) {
    if (auto problem = PathTooLong(path)) {
      std::cerr << "dorven: NETDRIVE names a directory too long for the call files: " << *problem << '\n';
      return kExitFailure;
    }
  }

  if (!HeapHoldsMemoBuffer()) {
    std::cout << "\a\nNot enough memory to run program.\n\a\nPress any key.\n" << std::flush;
    std::cin.peek();  // waits for a key and leaves it in the input
    return kExitFailure;
  }
  platform::RealClock clock;
  std::string error;
  std::unique_ptr<platform::TerminalConsole> console = platform::TerminalConsole::Open(clock, error);
  if (!console) {
    std::cerr << "dorven: " << error << '\n';
    return kExitFailure;
  }
  Toolkit toolkit(*console, clock);
  Program program(toolkit, arguments, ProcessEnvironment, platform::FileEnv::Plain());
  // SIGTERM and SIGHUP end the program at its next key wait, once the calls it holds
  // are written out; so does ESC at the terminal's size notice, with exit status 0.
  program.Clock().OnTermination([&program, &console](int signal_number) {
    const std::vector<std::string> lines = program.RescueCalls();
    program.Presence().Heartbeat().Leave();  // an ended station beats no more: a pack need not wait for it
    console->Restore();
    console->WriteBoldLine(kProgramTitle);
    for (const std::string& line : lines) std::cerr << "dorven: " << line << '\n';
    for (const NextBlockDamage& damage : program.Store().DamageFound()) {
      std::cerr << "dorven: " << NextBlockNote(damage) << '\n';
    }
    std::exit(signal_number == platform::kQuitAsked ? 0 : 128 + signal_number);
  });
  platform::NoteTerminationForKeyWait();
  const int exit_status = program.Start();
  console->Restore();
  // The error box went with the screen: the reason stays in the shell. A program
  // that could not start leaves no title.
  if (program.StartFailure().empty()) {
    console->WriteBoldLine(kProgramTitle);
  } else {
    std::cerr << "dorven: " << program.StartFailure() << '\n';
  }
  for (const NextBlockDamage& damage : program.Store().DamageFound()) {
    std::cerr << "dorven: " << NextBlockNote(damage) << '\n';
  }
  for (const std::string& line : program.RescueNotes()) std::cerr << "dorven: " << line << '\n';
  return exit_status;
}
