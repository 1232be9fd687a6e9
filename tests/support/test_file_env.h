#pragma once
// The file env the tests hand the stores, stations and programs they run: one for the
// test process, as the stations of one test share one disk. A hook or observer set on
// it reaches only what was handed it.
#include <utility>

#include "platform/files.h"

namespace test_support {

inline platform::FileEnv& TestFileEnv() {
  static platform::FileEnv env;
  return env;
}

// Sets the test env's fault hook; an empty hook removes it.
inline void SetTestFaultHook(platform::FileFaultHook hook) { TestFileEnv().fault_hook = std::move(hook); }

// Sets the test env's fault hook while it lives.
class ScopedFaultHook {
 public:
  explicit ScopedFaultHook(platform::FileFaultHook hook) { TestFileEnv().fault_hook = std::move(hook); }
  ~ScopedFaultHook() { TestFileEnv().fault_hook = {}; }
  ScopedFaultHook(const ScopedFaultHook&) = delete;
  ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;
};

}  // namespace test_support
