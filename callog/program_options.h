#pragma once
// The one command-line option of dorven: /N network mode, /P no printing, /T no text
// files, and their combinations, all in capitals or all in small letters.
#include <optional>
#include <string_view>

struct ProgramOptions {
  bool network_mode = false;
  bool print_enabled = true;
  bool text_file_enabled = true;
  bool operator==(const ProgramOptions&) const = default;
};

// The options `parameter`, cut to 8 characters, spells exactly; none for anything else
// (mixed letters, /X), which the command line refuses.
std::optional<ProgramOptions> ProgramOptionSpelled(std::string_view parameter);

// The first parameter's options; anything that spells none (or no parameter) gives
// the defaults.
ProgramOptions ReadProgramOption(std::string_view parameter);
