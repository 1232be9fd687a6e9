/*
 * Turns the arguments of d3init into one InitCommand that main acts on, and holds the help text.
 * The parser makes a single pass from left to right and returns at the first help or version
 * request or the first error, so an earlier bad argument wins over a later --help. Errors travel
 * back as a command with its own action and message; nothing is printed here.
 */
#include "tools/d3init/options.h"

#include <charconv>
#include <optional>

#include "version/program_version.h"

namespace {

// A whole decimal number, all of the text, no sign.
std::optional<uint64_t> ParseNumber(std::string_view text) {
  uint64_t value = 0;
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over, as in "12x", and a value too large for 64 bits are both refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Starts from a fresh command, so options read before the error are dropped.
InitCommand UsageError(std::string error) {
  InitCommand command;
  command.what = InitCommand::Action::kUsageError;
  command.error = std::move(error);
  return command;
}

}  // namespace

InitCommand ParseInitCommand(std::span<const std::string_view> arguments) {
  InitCommand command;
  bool have_directory = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == "--force") {
      command.options.force = true;
      continue;
    }
    if (argument == "-h" || argument == "--help") {
      command.what = InitCommand::Action::kHelp;
      return command;
    }
    if (argument == "--version") {
      command.what = InitCommand::Action::kVersion;
      return command;
    }
    // A lone "-" is not an option and falls through to be the directory.
    if (argument.size() > 1 && argument.front() == '-') {
      std::string_view name = argument;
      std::optional<std::string_view> value;
      if (const size_t equals = argument.find('='); equals != std::string_view::npos) {
        name = argument.substr(0, equals);
        // "--calls=" gives an empty value, which ParseNumber refuses; the next argument is not
        // taken instead.
        value = argument.substr(equals + 1);
      }
      if (name != "--calls" && name != "--deleted" && name != "--seed") {
        return UsageError("unknown option " + std::string(name));
      }
      if (!value) {
        if (i + 1 >= arguments.size()) return UsageError(std::string(name) + " needs a value");
        // Advancing i uses up the value, so the loop does not read it again as the directory.
        value = arguments[++i];
      }
      const std::optional<uint64_t> number = ParseNumber(*value);
      if (!number) return UsageError(std::string(name) + " needs a whole number, not \"" + std::string(*value) + "\"");
      if (name == "--calls") {
        // Compared while still unsigned, since a huge number could turn negative in the cast and
        // pass the limit.
        if (*number > static_cast<uint64_t>(kMaxCalls)) {
          return UsageError("--calls is at most " + std::to_string(kMaxCalls));
        }
        command.options.calls = static_cast<int64_t>(*number);
      } else if (name == "--deleted") {
        if (*number > 100) return UsageError("--deleted is a percentage from 0 to 100");
        command.options.deleted_percent = static_cast<int>(*number);
      } else {
        command.options.seed = *number;
      }
      continue;
    }
    if (have_directory) return UsageError("only one directory, not also \"" + std::string(argument) + "\"");
    command.directory = std::string(argument);
    have_directory = true;
  }
  return command;
}

// The defaults and the 0 to 100 range are typed into the text, so a change to either must be
// repeated here.
std::string UsageText() {
  return "usage: d3init [--calls N] [--deleted PERCENT] [--seed S] [--force] [DIR]\n"
         "  Makes DIR/D3.DBF and DIR/D3.DBT (DIR defaults to the current directory).\n"
         "  --calls N          fill the table with N generated calls (default 0)\n"
         "  --deleted PERCENT  mark that share of the calls deleted, 0 to 100 (default 0)\n"
         "  --seed S           seed of the generated calls (default 1)\n"
         "  --force            replace existing D3.DBF and D3.DBT\n"
         "  -h, --help         print this text and exit\n"
         "  --version          print the program's name and version and exit\n"
         "  Exit status 0 when made, 1 when refused or failed, 2 for a bad argument.\n" +
         ManualPageLine("d3init");
}
