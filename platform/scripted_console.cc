/*
 * Plays a script of keys, terminal reads and clock steps on a fake clock and records what the
 * caller presents, sounds and waits for. Reads go from the script through the decoder into a queue
 * of decoded keys, which ReadKey serves before scripted keys so that the order holds. ReadKey and
 * Idle use up clock steps as they move the clock, while KeyReady moves it only to settle a partial
 * sequence. Once script and queue are both empty, the caller gets ESC.
 */
#include "platform/scripted_console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/key_words.h"

namespace platform {

void ScriptedConsole::PushKey(uint16_t key) { script_.push_back({true, key, 0, {}}); }

void ScriptedConsole::PushRead(std::string_view bytes) {
  // An empty read is dropped because DecodeReads knows a read by its bytes; without them the item
  // would pass for a clock step of zero.
  if (!bytes.empty()) script_.push_back({false, 0, 0, std::string(bytes)});
}

void ScriptedConsole::PushKeys(std::initializer_list<uint16_t> keys) {
  for (uint16_t key : keys) PushKey(key);
}

void ScriptedConsole::PushText(std::string_view text) {
  for (char c : text) PushKey(KeyWordForCharacter(static_cast<uint8_t>(c)));
}

void ScriptedConsole::PushClockStep(std::chrono::microseconds duration) {
  if (duration.count() > 0) script_.push_back({false, 0, duration.count(), {}});
}

void ScriptedConsole::DecodeReads() {
  // Stops at the first key or clock step, so that bytes scripted after it are not decoded before
  // their time.
  while (!script_.empty() && !script_.front().read.empty()) {
    decoder_.Feed(script_.front().read, clock_.MonotonicMicros());
    script_.pop_front();
    TakeDecoded();
  }
}

void ScriptedConsole::TakeDecoded() {
  while (std::optional<TerminalInput> input = decoder_.Next(clock_.MonotonicMicros())) {
    if (input->kind == TerminalInput::Kind::kKey) {
      decoded_.push_back(input->key);
    } else {
      Beep();  // refused, as the terminal console refuses it
    }
  }
}

void ScriptedConsole::WaitOutPartialSequence() {
  const std::optional<int64_t> deadline = decoder_.Deadline();
  if (!deadline) return;
  // Sleep may already have carried the clock past the deadline; then only the decoder is asked.
  if (*deadline > clock_.MonotonicMicros()) clock_.Advance(*deadline - clock_.MonotonicMicros());
  TakeDecoded();
}

void ScriptedConsole::NoteExhausted() {
  exhausted_ = true;
  // Only ReadKey raises the count, so polling alone does not abort. After 200 ESC keys are handed
  // out, the next call that finds the script exhausted does.
  if (escapes_after_script_ >= kMaxEscapesAfterScript) {
    std::fprintf(stderr,
                 "ScriptedConsole: the script ran out and the program under test still wanted keys after %d ESC "
                 "keys; it does not unwind on ESC\n",
                 kMaxEscapesAfterScript);
    std::abort();
  }
}

bool ScriptedConsole::KeyReady() {
  DecodeReads();
  // With a clock step at the head the partial sequence stays pending, since more bytes may follow
  // that step.
  if (decoded_.empty() && (script_.empty() || script_.front().is_key)) WaitOutPartialSequence();
  if (!decoded_.empty()) return true;
  if (script_.empty()) {
    NoteExhausted();
    return true;  // an ESC waits
  }
  return script_.front().is_key;
}

uint16_t ScriptedConsole::ReadKey() {
  DecodeReads();
  while (decoded_.empty() && !script_.empty() && !script_.front().is_key) {
    // A clock step: a pending partial sequence is given up when its wait ends first.
    Item& head = script_.front();
    const std::optional<int64_t> deadline = decoder_.Deadline();
    const int64_t now = clock_.MonotonicMicros();
    // With the deadline 30 ms away and a step of 100 ms, the clock moves 30 ms, the step keeps 70
    // and the sequence is settled first. If that yields a key, the 70 ms stay in the script.
    if (deadline && *deadline - now < head.step_micros) {
      head.step_micros -= *deadline - now;
      WaitOutPartialSequence();
      continue;
    }
    clock_.Advance(head.step_micros);
    script_.pop_front();
    DecodeReads();
  }
  if (decoded_.empty()) WaitOutPartialSequence();  // a key or the end: no more bytes come
  if (!decoded_.empty()) {
    const uint16_t key = decoded_.front();
    decoded_.pop_front();
    return key;
  }
  if (script_.empty()) {
    NoteExhausted();
    ++escapes_after_script_;
    return kKeyEsc;
  }
  const uint16_t key = script_.front().key;
  script_.pop_front();
  return key;
}

void ScriptedConsole::Idle(std::chrono::milliseconds max_wait) {
  idle_waits_asked_.push_back(max_wait);
  DecodeReads();
  if (!decoded_.empty()) return;
  if (script_.empty()) {
    NoteExhausted();
    return;
  }
  Item& head = script_.front();
  if (head.is_key) return;
  // At least a millisecond, so that a wait loop always gets through its script.
  const int64_t most = std::max<int64_t>(std::chrono::microseconds(max_wait).count(), 1000);
  // A step of 5000 microseconds under a 2 ms wait gives up 2000 and keeps 3000; a wait of 0 still
  // takes 1000.
  const int64_t wait = std::min<int64_t>(head.step_micros, most);
  clock_.Advance(wait);
  head.step_micros -= wait;
  if (head.step_micros <= 0) script_.pop_front();
  TakeDecoded();  // a partial sequence whose wait ended meanwhile
}

void ScriptedConsole::Present(const ScreenMemory& screen, const Cursor& cursor) {
  presented_ = screen;
  presented_cursor_ = cursor;
  ++present_count_;
}

void ScriptedConsole::Sleep(std::chrono::milliseconds duration) {
  const int64_t micros = std::chrono::microseconds(duration).count();
  if (micros <= 0) return;
  // The frame is kept before the clock moves; a ninth pause drops the oldest. Clock steps in the
  // script are not shortened by a pause.
  paused_frames_.push_back(presented_);
  if (paused_frames_.size() > kPausedFramesKept) paused_frames_.pop_front();
  clock_.Advance(micros);
  slept_micros_ += micros;
}

}  // namespace platform
