#pragma once
// Real files in a fresh temporary directory, their bytes read and written whole, and
// the test's own file env (fault hook and observer), and the heap budget put back
// after every test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/heap.h"

namespace platform_test {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("dorven-platform-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    platform::ClearHeapBudget();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& Dir() const { return dir_; }

  // What every file of the test goes by: its fault hook and observer.
  platform::FileEnv env_;
  void SetFaultHook(platform::FileFaultHook hook) { env_.fault_hook = std::move(hook); }

 private:
  std::filesystem::path dir_;
};

}  // namespace platform_test
