#pragma once
// The text of screen memory as terminal lines (UTF-8), from row 1 to the last row
// that holds anything, trailing blanks dropped: what d3pack leaves in the terminal
// once the terminal console has given the shell screen back.
#include <string>

#include "platform/screen_memory.h"

std::string ScreenLines(const platform::ScreenMemory& screen);
