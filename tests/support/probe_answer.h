#pragma once
// The lock self-test's other process, answered by the test while the object lives:
// "the child got the byte" without a mount whose locks do not exclude. Counts the tries.
#include <functional>
#include <string>
#include <utility>

#include "platform/lock_self_test.h"

namespace test_support {

class ProbeAnswer {
 public:
  explicit ProbeAnswer(std::function<platform::LockProbe(const std::string& path)> answer)
      : answer_(std::move(answer)) {
    platform::SetLockProbeHook([this](const std::string& path) {
      ++tries;
      return answer_(path);
    });
  }
  ~ProbeAnswer() { platform::SetLockProbeHook({}); }
  ProbeAnswer(const ProbeAnswer&) = delete;
  ProbeAnswer& operator=(const ProbeAnswer&) = delete;

  int tries = 0;

 private:
  std::function<platform::LockProbe(const std::string&)> answer_;
};

}  // namespace test_support
