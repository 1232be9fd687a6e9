#pragma once
// The console of in-process flow tests: keys and clock steps come from a script,
// presents copy screen memory for the test to read back, beeps and tones are counted.
// Pauses and idle waits advance the fake clock instead of sleeping: an idle wait
// with a clock step at the head of the script takes up to its limit (at least a
// millisecond) off that step; with a key at the head it returns at once.
//
// Terminal bytes may be scripted too, one read at a time: they go through the
// terminal's key decoder, and a partial sequence still pending when the script
// reaches a key or its end is waited for up to the ESC timeout on the fake clock.
//
// When the script runs out, the program under test is given ESC keys so that it
// unwinds to its end; the exhaustion is recorded, and a program that still wants
// keys after kMaxEscapesAfterScript of them is stopped with a message.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/terminal_keys.h"

namespace platform {

class ScriptedConsole final : public Console {
 public:
  static constexpr int kMaxEscapesAfterScript = 200;

  struct Tone {
    int hertz;          // 0 for StopTone
    int64_t at_micros;  // the fake clock's monotonic time
    bool operator==(const Tone&) const = default;
  };

  explicit ScriptedConsole(FakeClock& clock, bool colours = true) : clock_(clock), colours_(colours) {}

  // The script.
  void PushKey(uint16_t key);
  void PushKeys(std::initializer_list<uint16_t> keys);
  // Each byte as the key that types it (letters and digits with their scan codes).
  void PushText(std::string_view text);
  // One read of terminal bytes, decoded as the terminal console decodes them.
  void PushRead(std::string_view bytes);
  // The clock moves on by `duration` before the next key is given.
  void PushClockStep(std::chrono::microseconds duration);
  bool ScriptDone() const { return script_.empty(); }

  // What the program did.
  const ScreenMemory& Presented() const { return presented_; }
  const Cursor& PresentedCursor() const { return presented_cursor_; }
  int PresentCount() const { return present_count_; }
  int BeepCount() const { return beep_count_; }
  const std::vector<Tone>& Tones() const { return tones_; }
  bool ScriptExhausted() const { return exhausted_; }
  int EscapesAfterScript() const { return escapes_after_script_; }
  int64_t SleptMicros() const { return slept_micros_; }
  // The frames presented when the last kPausedFramesKept pauses began, oldest first:
  // what a box showed during its pause, though it gave its cells back afterwards.
  const std::deque<ScreenMemory>& PausedFrames() const { return paused_frames_; }
  static constexpr size_t kPausedFramesKept = 8;
  // The longest wait each idle wait was allowed, in order: what a real console would sleep.
  const std::vector<std::chrono::milliseconds>& IdleWaitsAsked() const { return idle_waits_asked_; }

  // Console
  bool KeyReady() override;
  uint16_t ReadKey() override;
  void Idle(std::chrono::milliseconds max_wait) override;
  void Present(const ScreenMemory& screen, const Cursor& cursor) override;
  void Beep() override { ++beep_count_; }
  void Sleep(std::chrono::milliseconds duration) override;
  bool HasColours() const override { return colours_; }
  void PlayTone(int hertz) override { tones_.push_back({hertz, clock_.MonotonicMicros()}); }
  void StopTone() override { tones_.push_back({0, clock_.MonotonicMicros()}); }

 private:
  struct Item {
    bool is_key;
    uint16_t key;         // for a key
    int64_t step_micros;  // for a clock step: what is left of it
    std::string read;     // for a read of terminal bytes (not a key, no step)
  };
  void NoteExhausted();
  // Feeds the reads at the head of the script to the decoder and takes its keys.
  void DecodeReads();
  // Takes every key the decoder has ready at the fake clock's time.
  void TakeDecoded();
  // Gives up a pending partial sequence at its deadline, the clock moved there.
  void WaitOutPartialSequence();

  FakeClock& clock_;
  bool colours_;
  std::deque<Item> script_;
  TerminalKeyDecoder decoder_;
  std::deque<uint16_t> decoded_;
  ScreenMemory presented_;
  Cursor presented_cursor_;
  int present_count_ = 0;
  int beep_count_ = 0;
  std::vector<Tone> tones_;
  bool exhausted_ = false;
  int escapes_after_script_ = 0;
  int64_t slept_micros_ = 0;
  std::deque<ScreenMemory> paused_frames_;
  std::vector<std::chrono::milliseconds> idle_waits_asked_;
};

}  // namespace platform
