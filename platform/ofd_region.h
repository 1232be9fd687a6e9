#pragma once
// One byte-range lock call on a descriptor: the region and the fcntl that takes, drops
// or tests it, tried again when a signal breaks in. The locks are open-file-description
// locks: they belong to the open file, not the process, so two descriptors of one
// process exclude each other as two stations do.
#include <fcntl.h>

#include <cerrno>
#include <cstdint>

namespace platform {

inline struct flock OfdRegion(short type, int64_t offset, int64_t length) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = offset;
  region.l_len = length;
  region.l_pid = 0;  // required for open-file-description locks
  return region;
}

// F_OFD_SETLK, F_OFD_SETLKW or F_OFD_GETLK on `region`: 0 or the errno.
inline int OfdLockCall(int descriptor, int command, struct flock& region) {
  int result;
  do {
    result = ::fcntl(descriptor, command, &region);
  } while (result < 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace platform
