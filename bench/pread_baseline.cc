#include "bench/pread_baseline.h"

#include <fcntl.h>
#include <unistd.h>

PreadFile::PreadFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

PreadFile::~PreadFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool PreadFile::ReadAt(int64_t offset, std::span<uint8_t> out) const {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}
