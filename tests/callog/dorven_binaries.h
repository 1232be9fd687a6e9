#pragma once
// The programs built beside the tests, for the tests that run them.
#include <string>

namespace callog_test {

inline const std::string kDorven = DORVEN_BINARY_DIR "/dorven";
inline const std::string kD3init = DORVEN_BINARY_DIR "/d3init";

}  // namespace callog_test
