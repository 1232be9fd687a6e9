#pragma once
// The toolkit of one station: its screen, keyboard, key bindings, sound and editors,
// over one console and one clock. Two stations in one process have two toolkits.
#include "platform/clock.h"
#include "platform/console.h"
#include "toolkit/key_bindings.h"
#include "toolkit/keyboard.h"
#include "toolkit/line_editor.h"
#include "toolkit/memo_editor.h"
#include "toolkit/screen.h"
#include "toolkit/sound.h"

struct Toolkit {
  Toolkit(platform::Console& console, platform::Clock& clock)
      : clock(clock),
        screen(console),
        keyboard(screen, clock),
        sound(screen),
        line_editor(screen, keyboard, bindings),
        memo_editor(screen, keyboard, bindings) {}

  platform::Clock& clock;
  Screen screen;
  Keyboard keyboard;
  KeyBindings bindings;
  Sound sound;
  LineEditor line_editor;
  MemoEditor memo_editor;
};
