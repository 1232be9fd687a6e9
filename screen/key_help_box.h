#pragma once
// The key help of a screen: its keys one per line ("key  what it does") in a box over
// the middle of the screen, in the program's attributes; any key closes it, and every
// cell it covered, and the cursor, come back as they were.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "screen/colour_scheme.h"
#include "toolkit/screen.h"

struct KeyHelpLine {
  std::string_view key;
  std::string_view what;
};

struct KeyHelpPage {
  std::string_view title;  // on the box's top border
  std::span<const KeyHelpLine> lines;
  bool question_mark = true;  // ? opens the help too: on this screen it is no text
};

// Where the box of `page` stands: columns x1..x2 of rows y1..y2, from 1. It keeps off
// row 2 (the clock) and the bar rows, whatever the page holds: lines past the box's
// room are left out, and texts are cut to its width.
struct KeyHelpBoxArea {
  int x1, y1, x2, y2;
};
KeyHelpBoxArea KeyHelpBoxAreaFor(const KeyHelpPage& page);

// F1, or ? where the page takes it.
bool IsKeyHelpKey(uint16_t key, const KeyHelpPage& page);

// Draws the box, takes one key through `wait_key` (the screen's own wait, so its clock
// runs on) and puts back what the box covered.
void ShowKeyHelp(Screen& screen, const ColourScheme& scheme, const KeyHelpPage& page,
                 const std::function<uint16_t()>& wait_key);
