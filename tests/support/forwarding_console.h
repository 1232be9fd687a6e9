#pragma once
// A console that hands every call to another one (a scripted console in the tests), so
// that a test's console overrides only the calls it watches.
#include <chrono>
#include <cstdint>

#include "platform/console.h"

namespace test_support {

class ForwardingConsole : public platform::Console {
 public:
  explicit ForwardingConsole(platform::Console& inner) : inner_(inner) {}

  bool KeyReady() override { return inner_.KeyReady(); }
  uint16_t ReadKey() override { return inner_.ReadKey(); }
  void Idle(std::chrono::milliseconds max_wait) override { inner_.Idle(max_wait); }
  void Present(const platform::ScreenMemory& screen, const platform::Cursor& cursor) override {
    inner_.Present(screen, cursor);
  }
  void Beep() override { inner_.Beep(); }
  void Sleep(std::chrono::milliseconds duration) override { inner_.Sleep(duration); }
  bool HasColours() const override { return inner_.HasColours(); }
  void PlayTone(int hertz) override { inner_.PlayTone(hertz); }
  void StopTone() override { inner_.StopTone(); }

 private:
  platform::Console& inner_;
};

}  // namespace test_support
