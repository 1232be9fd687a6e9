#include "platform/stations_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "platform/ofd_region.h"

namespace platform {
namespace {

// O_DIRECT wants the buffer, the offset and the length aligned to the device's logical
// block; a page is a multiple of every common one.
constexpr size_t kDirectAlignment = 4096;

struct FreeAligned {
  void operator()(void* p) const { std::free(p); }
};

IoStatus Failed(const std::string& path, int error_number) {
  return Status::IoError(DosErrorFromErrno(error_number), path, error_number);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads up to `length` bytes at 0 into `buffer`; the count or -1 with errno.
ssize_t ReadAt(int fd, uint8_t* buffer, size_t length) {
  size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(fd, buffer + got, length - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
    // A direct read that stops short stopped at the end of the file: the next one
    // would start unaligned.
    if (got % kDirectAlignment != 0) break;
  }
  return static_cast<ssize_t>(got);
}

// Writes all of `bytes` at `offset`: 0, or the errno of the write that failed (ENOSPC
// for one that wrote nothing).
int WriteWhole(int fd, int64_t offset, std::span<const uint8_t> bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(offset + written));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    written += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

IoStatus CreateFileIfMissing(const std::string& path, const std::string& like_path, std::span<const uint8_t> initial) {
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) return 0;
  if (fd < 0) return Failed(path, errno);
  int error_number = 0;
  struct stat like {};
  // The mode of the table, not the creator's umask: every station must write it.
  if (::stat(like_path.c_str(), &like) == 0 && ::fchmod(fd, like.st_mode & 07777) != 0) error_number = errno;
  if (error_number == 0) error_number = WriteWhole(fd, 0, initial);
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  if (error_number != 0) return Failed(path, error_number);
  return 0;
}

IoStatus ReadFreshly(const std::string& path, size_t size, std::vector<uint8_t>& out, bool& direct) {
  out.clear();
  const size_t aligned = (size + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
  std::unique_ptr<uint8_t, FreeAligned> buffer(static_cast<uint8_t*>(std::aligned_alloc(kDirectAlignment, aligned)));
  if (!buffer) return Failed(path, ENOMEM);
  direct = true;
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
  if (fd < 0 && errno == EINVAL) {  // a file system that takes no direct reads
    direct = false;
    fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return Failed(path, errno);
  ssize_t got = ReadAt(fd, buffer.get(), aligned);
  if (got < 0 && errno == EINVAL && direct) {  // opened, yet refused at the read
    direct = false;
    if (::fcntl(fd, F_SETFL, 0) == 0) got = ReadAt(fd, buffer.get(), aligned);
  }
  const int read_error = got < 0 ? errno : 0;
  ::close(fd);
  if (got < 0) return Failed(path, read_error);
  out.assign(buffer.get(), buffer.get() + std::min(static_cast<size_t>(got), size));
  return 0;
}

IoStatus WriteFreshly(const std::string& path, int64_t offset, std::span<const uint8_t> bytes) {
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Failed(path, errno);
  int error_number = WriteWhole(fd, offset, bytes);
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  if (error_number != 0) return Failed(path, error_number);
  return 0;
}

IoStatus SlotLockFile::Open(const std::string& path) {
  Close();
  fd_ = OpenRetrying(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return Failed(path, errno);
  path_ = path;
  return 0;
}

void SlotLockFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

IoStatus SlotLockFile::TryLock(int64_t offset, int64_t length) {
  struct flock region = OfdRegion(F_WRLCK, offset, length);
  const int error_number = OfdLockCall(fd_, F_OFD_SETLK, region);
  if (error_number == 0) return 0;
  return Status::IoError(DosLockErrorFromErrno(error_number), path_, error_number);
}

IoStatus SlotLockFile::Unlock(int64_t offset, int64_t length) {
  struct flock region = OfdRegion(F_UNLCK, offset, length);
  const int error_number = OfdLockCall(fd_, F_OFD_SETLK, region);
  if (error_number != 0) return Failed(path_, error_number);
  return 0;
}

bool SlotLockFile::LockSeen(int64_t offset, int64_t length) const {
  struct flock region = OfdRegion(F_WRLCK, offset, length);
  return OfdLockCall(fd_, F_OFD_GETLK, region) == 0 && region.l_type != F_UNLCK;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "?";
  return name;
}

uint32_t ProcessId() { return static_cast<uint32_t>(::getpid()); }

uint64_t RunToken() {
  std::random_device random;
  return (static_cast<uint64_t>(random()) << 32) ^ random() ^ (static_cast<uint64_t>(::getpid()) << 16);
}

}  // namespace platform
