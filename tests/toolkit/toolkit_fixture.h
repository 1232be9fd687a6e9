#pragma once
// One station's toolkit over a scripted console and a fake clock, with helpers to
// read screen memory back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/key_words.h"
#include "platform/scripted_console.h"
#include "tests/support/script_run_out.h"
#include "toolkit/toolkit.h"

namespace toolkit_test {

// A key script: text typed as such, or single keys.
struct Script {
  std::vector<uint16_t> keys;
  Script& Type(std::string_view text) {
    for (char c : text) keys.push_back(platform::KeyWordForCharacter(static_cast<uint8_t>(c)));
    return *this;
  }
  Script& Key(uint16_t key, int times = 1) {
    for (int i = 0; i < times; ++i) keys.push_back(key);
    return *this;
  }
};

struct ToolkitFixture : testing::Test {
  platform::FakeClock clock{{1994, 3, 7}, {9, 30, 0, 0}};
  platform::ScriptedConsole console{clock};
  Toolkit toolkit{console, clock};
  test_support::ScriptRunOutCheck script_run_out{console};

  void TearDown() override { script_run_out.Check(); }
  // The code under test is meant to take the ESC keys fed once the script has run out.
  void ExpectScriptToRunOut(std::string reason) { script_run_out.ExpectScriptToRunOut(std::move(reason)); }

  // Screen memory (not what was presented) of one row, or part of it.
  std::string Row(int row) const { return toolkit.screen.Memory().RowText(row); }
  std::string Cells(int row, int column, int length) const { return Row(row).substr(column - 1, length); }
  uint8_t AttrAt(int row, int column) const { return toolkit.screen.Memory().At(row, column).attr; }
};

}  // namespace toolkit_test
