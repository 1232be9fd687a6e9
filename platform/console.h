#pragma once
// A console presents screen memory and delivers keys as BIOS key words (scan code in
// the high byte, character in the low byte). The program's console is the ncurses
// terminal; tests use a scripted one.
#include <chrono>
#include <cstdint>

#include "platform/screen_memory.h"

namespace platform {

class Console {
 public:
  virtual ~Console() = default;
  virtual bool KeyReady() = 0;     // a key waits; not consumed
  virtual uint16_t ReadKey() = 0;  // waits for and takes the next key word
  // Sleeps until input arrives or `max_wait` passes; never spins.
  virtual void Idle(std::chrono::milliseconds max_wait) = 0;
  // Shows screen memory and the cursor; only changed cells need to go out.
  virtual void Present(const ScreenMemory& screen, const Cursor& cursor) = 0;
  virtual void Beep() = 0;                                     // the bell (character 7 to standard output)
  virtual void Sleep(std::chrono::milliseconds duration) = 0;  // a pause; keeps its length
  virtual bool HasColours() const = 0;
  // Sound: a tone through the speaker where one can be driven (≤ 18 Hz is ignored by callers).
  virtual void PlayTone(int hertz) = 0;
  virtual void StopTone() = 0;
};

}  // namespace platform
