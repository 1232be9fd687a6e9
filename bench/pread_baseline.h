#pragma once
// Plain positioned reads of a file, no engine: the floor that the engine's shared
// scan is measured against. The one place in bench/ that talks to POSIX directly.
#include <cstdint>
#include <span>
#include <string>

class PreadFile {
 public:
  explicit PreadFile(const std::string& path);
  ~PreadFile();
  PreadFile(const PreadFile&) = delete;
  PreadFile& operator=(const PreadFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Reads exactly out.size() bytes at `offset`; false on an error or a short read.
  bool ReadAt(int64_t offset, std::span<uint8_t> out) const;

 private:
  int fd_ = -1;
};
