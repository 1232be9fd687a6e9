#pragma once
// bindfs showing a directory at a mount point of its own under /tmp, mounted as root
// and unmounted at the end whatever happened. Without lock forwarding the kernel keeps
// each mount's locks to that mount: two mounts of one directory are then two machines
// whose share keeps its locks local to each client.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include "tests/support/tmux_session.h"

namespace test_support {

class BindfsMount {
 public:
  // `options` as bindfs takes them ("-o direct_io", "--enable-lock-forwarding").
  BindfsMount(const std::string& source, const std::string& options) {
    point_ = "/tmp/dvfuse" + std::to_string(std::random_device{}() % 100000000u) + "/";
    std::filesystem::create_directories(point_);
    const std::string errors = point_.substr(0, point_.size() - 1) + ".err";
    const std::string command =
        "bindfs " + options + " " + ShellQuote(source) + " " + ShellQuote(point_) + " 2> " + ShellQuote(errors);
    mounted_ = std::system(command.c_str()) == 0;
    if (!mounted_) {
      std::ifstream in(errors, std::ios::binary);
      error_ = command + ": " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(errors);
  }
  ~BindfsMount() {
    if (mounted_) {
      const std::string point = ShellQuote(point_);
      (void)std::system(("fusermount -u " + point + " 2>/dev/null || umount -l " + point).c_str());
    }
    std::error_code ignored;
    std::filesystem::remove(point_, ignored);  // only an empty directory: never the files behind a mount
  }
  BindfsMount(const BindfsMount&) = delete;
  BindfsMount& operator=(const BindfsMount&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return point_; }  // ends in '/'

 private:
  std::string point_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace test_support
