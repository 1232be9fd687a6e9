#pragma once
// Open modes and the ShareMode byte a table or memo handle records: 1 for single-user
// mode 0, 32 for mode 1, 64 for mode 2. Only the two shared modes take locks.
#include <cstdint>

constexpr uint8_t kSharedModes = 32 | 64;

constexpr uint8_t ShareModeFor(int open_mode) {
  switch (open_mode) {
    case 1: return 32;
    case 2: return 64;
    default: return 1;  // single user: no locks apply
  }
}

constexpr bool IsShared(int open_mode) { return open_mode == 1 || open_mode == 2; }
