#pragma once
// What dorven's command line asks before anything else runs: the usage, the version,
// or the call log itself (its /N /P /T option is read by the program settings).
#include <string>
#include <string_view>
#include <vector>

enum class CommandLineAction { kRun, kHelp, kVersion, kRefuse };

struct CommandLine {
  CommandLineAction action = CommandLineAction::kRun;
  std::string refused;  // the argument refused
};

// --help or -h, --version; any other argument starting with "-" is refused. The
// slash options and anything else are the program's own.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

inline constexpr std::string_view kDorvenVersion = "dorven 3.16np";
inline constexpr std::string_view kDorvenUsage =
    "usage: dorven [--help | --version] [/N|/P|/T|/NP|/NT|/PT|/NPT]\n"
    "The help-desk call log on D3.DBF and D3.DBT in the current directory, or in the\n"
    "directory NETDRIVE names.\n"
    "  /N  network mode: several stations share the call files under region locks\n"
    "  /P  no printing        /T  no text files (the letters combine: /NP, /NPT, ...)\n"
    "  --help     this text\n"
    "  --version  the program's name and version\n"
    "Environment: NETDRIVE (the data directory), NETNAME (the operator's name),\n"
    "DORVEN_PRINTER (the printer: a file or device, or | and a command).\n";
