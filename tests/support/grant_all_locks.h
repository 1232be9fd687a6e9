#pragma once
// The command prefix that runs a program on the lock-granting library
// (grant_all_locks.cc), whose locks are all granted and none enforced. The library is
// not sanitized, so a sanitized program is told not to insist that its runtime comes
// first.
#include <string>

#include "tests/support/tmux_session.h"

namespace test_support {

inline std::string GrantAllLocksPrefix() {
  return "LD_PRELOAD=" + ShellQuote(GRANT_ALL_LOCKS_LIBRARY) +
         " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" ";
}

}  // namespace test_support
