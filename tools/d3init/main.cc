// d3init: makes a data directory (the call table and its memo file) for a new user.
#include <iostream>
#include <string_view>
#include <vector>

#include "samples/data_directory.h"
#include "tools/d3init/options.h"
#include "version/program_version.h"

namespace {
constexpr int kExitMade = 0;
constexpr int kExitFailed = 1;  // refused to overwrite, or an engine or directory failure
constexpr int kExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const InitCommand command = ParseInitCommand(arguments);
  switch (command.what) {
    case InitCommand::Action::kHelp: std::cout << UsageText(); return kExitMade;
    case InitCommand::Action::kVersion: std::cout << VersionLine("d3init") << "\n"; return kExitMade;
    case InitCommand::Action::kUsageError:
      std::cerr << "d3init: " << command.error << "\n" << UsageText();
      return kExitUsage;
    case InitCommand::Action::kMake: break;
  }
  DataDirectoryOptions options = command.options;
  options.env = platform::FileEnv::Plain();
  const DataDirectoryResult result = MakeDataDirectory(command.directory, options);
  if (!result.Ok()) {
    std::cerr << "d3init: " << result.message << "\n";
    return kExitFailed;
  }
  std::cout << "d3init: " << result.message << "\n";
  return kExitMade;
}
