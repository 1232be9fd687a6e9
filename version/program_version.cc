#include "version/program_version.h"

// DORVEN_VERSION comes from the project's version in CMakeLists.txt, for this file only.
std::string_view ProgramVersion() { return DORVEN_VERSION; }

std::string VersionLine(std::string_view program) {
  return std::string(program) + " (Dorven call log) " + std::string(ProgramVersion());
}

std::string ManualPageLine(std::string_view program) { return "The manual page: man " + std::string(program) + "\n"; }
