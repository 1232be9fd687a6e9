#pragma once
// Four bytes of a header put straight into a file, as a test sets a record count or a
// NextBlock that no store could have written (a file past 2 GiB made sparse).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/byte_coding.h"

namespace test_support {

inline void PutFour(const std::string& path, int64_t offset, uint32_t value) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  std::array<uint8_t, 4> bytes{};
  UnsignedLongToBytes(value, bytes);
  file.seekp(offset);
  file.write(reinterpret_cast<const char*>(bytes.data()), 4);
  ASSERT_TRUE(file.good()) << path;
}

}  // namespace test_support
