#pragma once
// Shared by the tools tests: a scratch directory per test, whole-file reads, and
// running a program through the shell with its exit code and output captured.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tools_test {

// A fresh directory for one test, removed afterwards. The name holds the test's name
// and a random part, since ctest runs the tests as parallel processes.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() /
            ("dorven_tools_" + name + "_" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs `command` (a shell command line) with its output captured in `scratch`.
inline RunResult RunCommand(const ScratchDirectory& scratch, const std::string& command) {
  const std::string out = scratch / "run.out", err = scratch / "run.err", code = scratch / "run.code";
  const std::string line = command + " >" + Quoted(out) + " 2>" + Quoted(err) + " </dev/null; echo $? >" + Quoted(code);
  RunResult result;
  if (std::system(line.c_str()) != 0) return result;
  result.exit_code = std::stoi("0" + ReadText(code));
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

// Code-page-437 bytes as one readable line: printable ASCII as is, a backslash
// doubled, every other byte as \xHH. The interop scripts write the same form.
inline std::string EscapeBytes(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (unsigned char c : bytes) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c >= 32 && c < 127) {
      escaped += static_cast<char>(c);
    } else {
      escaped += "\\x";
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return escaped;
}

}  // namespace tools_test
