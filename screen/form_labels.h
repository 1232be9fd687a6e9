#pragma once
// The labels of the record form, where the form draws them: the call log shows them
// on its screens, and the report names its columns with them.
#include <array>
#include <string_view>

struct FormLabel {
  std::string_view text;
  int row;
  int column;
};

// clang-format off
inline constexpr std::array<FormLabel, 14> kFormLabels = {{
    {"Caller: ", 3, 3},    {"Company: ", 3, 37}, {"By:        ", 3, 68}, {"Address: ", 4, 3},
    {"City: ", 5, 3},      {"State: ", 5, 29},   {"Country: ", 5, 47},   {"Zip: ", 5, 64},
    {"Phone/Fax: ", 6, 3}, {"Serial No: ", 6, 49}, {"Equipment: ", 7, 3}, {"Software: ", 8, 3},
    {"Problem: ", 9, 3},   {"Ok? ", 9, 72},
}};
// clang-format on
