// The one place an errno becomes the DOS error number the engine passes on.
#include <cerrno>

#include "platform/files.h"

namespace platform {

StatusCode DosErrorFromErrno(int error_number) {
  switch (error_number) {
    case 0: return 0;
    case ENOENT: return 2;  // file not found (the open tells a missing directory apart: 3)
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;  // path not found
    case EMFILE:
    case ENFILE: return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST: return 5;   // access denied
    case EBADF: return 6;    // invalid handle
    case EAGAIN: return 33;  // lock violation
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 101;           // the disk took fewer bytes than were written
    default: return kGeneralFailure;  // EIO and everything without a DOS counterpart
  }
}

StatusCode DosLockErrorFromErrno(int error_number) {
  constexpr StatusCode kLockViolation = 33;
  if (error_number == EAGAIN || error_number == EACCES) return kLockViolation;
  return DosErrorFromErrno(error_number);
}

}  // namespace platform
