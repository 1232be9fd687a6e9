#pragma once
// The one command-line option of dorven: /N network mode, /P no printing, /T no text
// files, and their combinations, all in capitals or all in small letters.
#include <string_view>

struct ProgramOptions {
  bool network_mode = false;
  bool print_enabled = true;
  bool text_file_enabled = true;
  bool operator==(const ProgramOptions&) const = default;
};

// The first parameter, cut to 8 characters and compared exactly with the spellings;
// anything else (mixed letters, /X, none) gives the defaults.
ProgramOptions ReadProgramOption(std::string_view parameter);
