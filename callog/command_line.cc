#include "callog/command_line.h"

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return {CommandLineAction::kHelp, {}};
    if (argument == "--version") return {CommandLineAction::kVersion, {}};
    if (argument.starts_with("-")) return {CommandLineAction::kRefuse, argument};
  }
  return {};
}
