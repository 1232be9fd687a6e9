#pragma once
// The function-key bar on row 24: which bar shows, and its markers, follow from the
// screen that is active and whether an entry is parked.
#include "screen/colour_scheme.h"
#include "toolkit/screen.h"

enum class ActiveScreen { kMenu, kFind, kEntry, kBrowse };

// The menu bar with its markers blank (the clock writes them), or the bar of the
// screen with its marker on. A parked entry keeps its timer running: find and browse
// draw the timer bar too, find's under it and browse's over it.
void DrawFunctionBar(Screen& screen, const ColourScheme& scheme, ActiveScreen active, bool parked);
