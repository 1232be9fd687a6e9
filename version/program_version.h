#pragma once
// The one version every program of the call log answers with, set once in the
// project's CMakeLists.txt; and the closing line of every --help, which names the
// program's manual page. The screens keep their own titles ("ver 3.16np"), which
// are texts of the screens, not this number.
#include <string>
#include <string_view>

// The version of the call log's programs, "3.16".
std::string_view ProgramVersion();

// What --version prints, without its line end: "d3pack (Dorven call log) 3.16".
std::string VersionLine(std::string_view program);

// The last line of --help, with its line end: "The manual page: man d3pack\n".
std::string ManualPageLine(std::string_view program);
