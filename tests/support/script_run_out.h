#pragma once
// A scripted console whose script runs out feeds the program ESC keys so that it
// unwinds; a test that ends that way has lost track of where its program was. The
// check fails such a test at its end, unless the test said it expects the script to
// run out, and why.
#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_console.h"

namespace test_support {

class ScriptRunOutCheck {
 public:
  explicit ScriptRunOutCheck(const platform::ScriptedConsole& console) : console_(console) {}
  ~ScriptRunOutCheck() { Check(); }
  ScriptRunOutCheck(const ScriptRunOutCheck&) = delete;
  ScriptRunOutCheck& operator=(const ScriptRunOutCheck&) = delete;

  // The test means its program to take the ESC keys fed after the script.
  void ExpectScriptToRunOut(std::string reason) { reason_ = std::move(reason); }

  // Once is enough: a fixture may check in its TearDown, before the end of the object.
  void Check() {
    if (checked_) return;
    checked_ = true;
    if (console_.ScriptExhausted() && reason_.empty()) {
      ADD_FAILURE() << "the key script ran out before the program ended (ESC keys read after it: "
                    << console_.EscapesAfterScript() << "): complete the script, or say ExpectScriptToRunOut(why)";
    }
  }

 private:
  const platform::ScriptedConsole& console_;
  std::string reason_;
  bool checked_ = false;
};

}  // namespace test_support
