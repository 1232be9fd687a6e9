#pragma once
// The command line of d3init:
//   d3init [--calls N] [--deleted PERCENT] [--seed S] [--force] [DIR]
//   d3init --help | --version
#include <span>
#include <string>
#include <string_view>

#include "samples/data_directory.h"

constexpr int64_t kMaxCalls = 10'000'000;  // keeps record counts and memo block numbers far from their limits

struct InitCommand {
  enum class Action { kMake, kHelp, kVersion, kUsageError };
  Action what = Action::kMake;
  std::string directory = ".";
  DataDirectoryOptions options;
  std::string error;  // for kUsageError: what was wrong
};

// `arguments` excludes the program name. Both "--calls N" and "--calls=N" are taken;
// --help and --version answer at once, whatever follows.
InitCommand ParseInitCommand(std::span<const std::string_view> arguments);

std::string UsageText();
