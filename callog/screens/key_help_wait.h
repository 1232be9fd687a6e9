#pragma once
// The key wait of a screen that has key help: F1 (and ? where it is no text) shows the
// screen's keys in the key help box, the key that closes it is taken by the box, and
// the wait goes on with the screen as it was.
#include <cstdint>

#include "callog/call_clock.h"
#include "screen/colour_scheme.h"
#include "screen/key_help_box.h"
#include "toolkit/toolkit.h"

uint16_t WaitKeyWithHelp(Toolkit& tk, CallClock& clock, const ColourScheme& scheme, const ClockFace& face,
                         const KeyHelpPage& page);
