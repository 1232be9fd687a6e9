/*
 * Looks a parameter, cut to 8 characters, up in a fixed table of spellings; a miss gives none,
 * which ReadProgramOption turns into the defaults.
 */
#include "callog/program_options.h"

namespace {

constexpr int kOptionLength = 8;

struct OptionSpelling {
  std::string_view capitals;
  std::string_view small;
  ProgramOptions options;
};

// The values stand in ProgramOptions' field order: N sets the first, P and T clear the second and
// third, so "/NT" is {true, true, false}.
constexpr OptionSpelling kOptionSpellings[] = {
    {"/N", "/n", {true, true, true}},       {"/P", "/p", {false, false, true}},  {"/T", "/t", {false, true, false}},
    {"/NP", "/np", {true, false, true}},    {"/NT", "/nt", {true, true, false}}, {"/PT", "/pt", {false, false, false}},
    {"/NPT", "/npt", {true, false, false}},
};

}  // namespace

std::optional<ProgramOptions> ProgramOptionSpelled(std::string_view parameter) {
  std::string_view cut = parameter.substr(0, kOptionLength);
  for (const OptionSpelling& spelling : kOptionSpellings) {
    if (cut == spelling.capitals || cut == spelling.small) return spelling.options;
  }
  return std::nullopt;
}

ProgramOptions ReadProgramOption(std::string_view parameter) {
  return ProgramOptionSpelled(parameter).value_or(ProgramOptions{});
}
