#pragma once
// What dorven reads once at start-up: the option, the paths of the call files behind
// NETDRIVE, and the environment lookup that the entry and the text files ask again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "callog/program_options.h"
#include "calls/call_store.h"

// Looks up an environment variable (NETDRIVE, NETNAME); none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The longest path a call file or a text file may have.
constexpr size_t kMaxPathLength = 255;

struct ProgramSettings {
  ProgramOptions options;
  std::string net_drive;  // put in front of the file names
  CallFiles files;
  EnvironmentLookup environment;

  // The variable's value, empty when it is not set.
  std::string Environment(std::string_view name) const;
};

// NETDRIVE as the prefix of the file names: it always names a directory, so one
// named without its trailing "/" gets one, whether or not it exists; a message then
// names the path that was meant.
std::string DirectoryPrefix(std::string netdrive);
// Why `path` cannot be used: longer than kMaxPathLength, with the path named.
std::optional<std::string> PathTooLong(std::string_view path);

// `parameters` are the command-line parameters after the program name: the first
// one is the option.
ProgramSettings ReadProgramSettings(const std::vector<std::string>& parameters, EnvironmentLookup environment);
