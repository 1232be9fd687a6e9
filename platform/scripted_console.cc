#include "platform/scripted_console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/key_words.h"

namespace platform {

void ScriptedConsole::PushKey(uint16_t key) { script_.push_back({true, key, 0}); }

void ScriptedConsole::PushKeys(std::initializer_list<uint16_t> keys) {
  for (uint16_t key : keys) PushKey(key);
}

void ScriptedConsole::PushText(std::string_view text) {
  for (char c : text) PushKey(KeyWordForCharacter(static_cast<uint8_t>(c)));
}

void ScriptedConsole::PushClockStep(std::chrono::microseconds duration) {
  if (duration.count() > 0) script_.push_back({false, 0, duration.count()});
}

void ScriptedConsole::NoteExhausted() {
  exhausted_ = true;
  if (escapes_after_script_ >= kMaxEscapesAfterScript) {
    std::fprintf(stderr,
                 "ScriptedConsole: the script ran out and the program under test still wanted keys after %d ESC "
                 "keys; it does not unwind on ESC\n",
                 kMaxEscapesAfterScript);
    std::abort();
  }
}

bool ScriptedConsole::KeyReady() {
  if (script_.empty()) {
    NoteExhausted();
    return true;  // an ESC waits
  }
  return script_.front().is_key;
}

uint16_t ScriptedConsole::ReadKey() {
  while (!script_.empty() && !script_.front().is_key) {
    clock_.Advance(script_.front().step_micros);
    script_.pop_front();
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
  if (script_.empty()) {
    NoteExhausted();
    return;
  }
  Item& head = script_.front();
  if (head.is_key) return;
  // At least a millisecond, so that a wait loop always gets through its script.
  const int64_t most = std::max<int64_t>(std::chrono::microseconds(max_wait).count(), 1000);
  const int64_t wait = std::min<int64_t>(head.step_micros, most);
  clock_.Advance(wait);
  head.step_micros -= wait;
  if (head.step_micros <= 0) script_.pop_front();
}

void ScriptedConsole::Present(const ScreenMemory& screen, const Cursor& cursor) {
  presented_ = screen;
  presented_cursor_ = cursor;
  ++present_count_;
}

void ScriptedConsole::Sleep(std::chrono::milliseconds duration) {
  const int64_t micros = std::chrono::microseconds(duration).count();
  if (micros <= 0) return;
  clock_.Advance(micros);
  slept_micros_ += micros;
}

}  // namespace platform
