#pragma once
// The programs built beside the tests, for the tests that run them.
#include <string>

namespace callog_test {

inline const std::string kDorven = DORVEN_BINARY_DIR "/dorven";
inline const std::string kD3init = DORVEN_BINARY_DIR "/d3init";
// Preloaded into the stations of the many-stations test (tests/support/quick_pauses.c).
inline const std::string kQuickPausesLibrary = QUICK_PAUSES_LIBRARY;

}  // namespace callog_test
