#pragma once
// The console of d3pack without a terminal (from cron, or with its output redirected)
// or with --quiet: nothing is presented, no key ever comes, and pauses pass at once,
// since nobody is watching. The shell lines are then all of its output.
#include <chrono>
#include <cstdint>

#include "platform/console.h"

class PlainConsole final : public platform::Console {
 public:
  bool KeyReady() override { return false; }
  uint16_t ReadKey() override { return 0; }
  void Idle(std::chrono::milliseconds) override {}
  void Present(const platform::ScreenMemory&, const platform::Cursor&) override {}
  void Beep() override {}
  void Sleep(std::chrono::milliseconds) override {}
  bool HasColours() const override { return false; }
  void PlayTone(int) override {}
  void StopTone() override {}
};
