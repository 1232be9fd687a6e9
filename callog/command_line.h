#pragma once
// What dorven's command line asks before anything else runs: the usage, the version,
// or the call log itself (its /N /P /T option is read by the program settings).
#include <string>
#include <string_view>
#include <vector>

enum class CommandLineAction { kRun, kHelp, kVersion, kRefuse };

struct CommandLine {
  CommandLineAction action = CommandLineAction::kRun;
  std::string refused;  // for kRefuse: why, naming the argument ("unknown option /X")
};

// Read in order, the first argument that asks decides: --help or -h, --version, or a
// refusal. One option of the table (/N, /NPT, /npt, ...) may stand among them; any
// other argument starting with "-" or "/" is an unknown option, a second option or
// anything else an unexpected argument.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The usage: what --help prints, and what follows a refusal on standard error.
std::string DorvenUsage();
