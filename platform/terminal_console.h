#pragma once
// The console of the programs: an ncursesw terminal. Screen memory is shown in the
// terminal's alternate screen (the shell screen comes back on exit), in the top
// left corner of a larger terminal, with a short notice while the terminal is
// smaller than 80 x 25 (the size needed and the size it has); keys typed meanwhile
// are refused with the bell, but for Ctrl-C, which interrupts as SIGINT does, and ESC,
// which asks the program to quit once it has noted terminations (platform/signals.h). Only changed
// cells go out. Keys are read raw, without echo, and decoded by the terminal key
// table. The terminal is given back on every way out: the destructor, exit(), and
// the signals SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS and SIGFPE
// (restored, then re-raised; SIGSEGV and SIGBUS left to the address sanitizer when
// it is built in). SIGTERM and SIGHUP are only noted once the program asked for that
// (platform/signals.h). Ctrl-Z and SIGTSTP suspend the program with the shell's
// screen back; SIGCONT brings the program's screen back whole.
//
// One terminal console at a time per process.
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_poll_pacer.h"
#include "platform/speaker.h"
#include "platform/terminal_keys.h"
#include "platform/tone_burst.h"

namespace platform {

class TerminalConsole final : public Console {
 public:
  // Takes over the terminal on standard input and output. Gives nothing, with the
  // reason in `error` and the terminal untouched, when they are not a terminal or
  // its type is unset, unknown or cannot address the cursor.
  static std::unique_ptr<TerminalConsole> Open(Clock& clock, std::string& error);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool KeyReady() override;
  uint16_t ReadKey() override;
  void Idle(std::chrono::milliseconds max_wait) override;
  void Present(const ScreenMemory& screen, const Cursor& cursor) override;
  void Beep() override;
  void Sleep(std::chrono::milliseconds duration) override;
  bool HasColours() const override { return colours_ != ColourDepth::kNone; }
  void PlayTone(int hertz) override;
  void StopTone() override;

  // Gives the terminal back (also done by the destructor and at exit).
  void Restore();

  // Once the terminal is given back: `text` and a line end on the shell's screen in
  // the terminal's bold, as its type describes it. Nothing on a type without bold.
  void WriteBoldLine(std::string_view text) const;

 private:
  enum class ColourDepth { kNone, kEight, kSixteen };

  explicit TerminalConsole(Clock& clock);
  bool TakeTerminal(std::string& error);
  void SetUpColours();
  // Reads what the terminal has sent, waiting at most `timeout_ms` (-1: until
  // something comes), and decodes it into keys.
  void ReadInput(int timeout_ms);
  void DecodeReady();
  int MillisUntilEscapeTimeout() const;  // -1 when no sequence is pending
  void RedrawAfterResize();
  void Draw(bool everything);
  bool FitsScreen() const;

  Clock& clock_;
  TerminalKeyDecoder decoder_;
  std::deque<uint16_t> keys_;
  KeyPollPacer key_poll_;  // KeyReady asks the terminal at most once a millisecond
  ColourDepth colours_ = ColourDepth::kNone;
  bool taken_ = false;
  bool key_reports_ = false;     // the extended key reports were asked for
  ScreenMemory wanted_, shown_;  // the last presented screen; what the terminal holds
  Cursor wanted_cursor_, shown_cursor_;
  bool shown_valid_ = false;  // false: the terminal holds something else
  bool notice_shown_ = false;
  std::string bold_on_, bold_off_;  // the type's bold and plain attributes; empty without bold
  std::unique_ptr<ConsoleSpeaker> speaker_;
  ToneBurst burst_;
};

}  // namespace platform
