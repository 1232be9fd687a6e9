#pragma once
// The command line of d3pack:  d3pack [--quiet] | --help | --version
// Without arguments it packs the call files in the current directory; --quiet packs
// them writing nothing on success. Every answer here is given before any file is opened.
#include <span>
#include <string>
#include <string_view>

struct PackCommand {
  enum class Action { kPack, kHelp, kVersion, kUsageError };
  Action what = Action::kPack;
  std::string error;   // for kUsageError: what was wrong
  bool quiet = false;  // --quiet (-q): nothing on standard output, no screen
};

// `arguments` excludes the program name. An argument it does not know is an error
// wherever it stands; otherwise the first of --help and --version decides.
PackCommand ParsePackCommand(std::span<const std::string_view> arguments);

std::string PackUsageText();
std::string PackVersionLine();  // "d3pack (Dorven call log) 3.16"
