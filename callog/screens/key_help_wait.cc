#include "callog/screens/key_help_wait.h"

uint16_t WaitKeyWithHelp(Toolkit& tk, CallClock& clock, const ColourScheme& scheme, const ClockFace& face,
                         const KeyHelpPage& page) {
  for (;;) {
    const uint16_t key = clock.WaitKey(face);
    if (!IsKeyHelpKey(key, page)) return key;
    // The box waits with the screen's clock, so the time and the stations' heartbeat run on.
    ShowKeyHelp(tk.screen, scheme, page, [&] { return clock.WaitKey(face); });
  }
}
