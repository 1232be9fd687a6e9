// Region locks as Linux open-file-description locks: they belong to the open file,
// not to the process, so two handles of one process exclude each other. The engine's
// lock waits poll with single attempts, so that a waiting station can give up.
#include "platform/region_lock.h"

#include <fcntl.h>

#include "platform/ofd_region.h"

namespace platform {
namespace {

constexpr StatusCode kNotOpen = 103;

// The system call alone: 0 or the errno.
int SetDescriptorLock(int descriptor, short type, int64_t offset, int64_t length, bool wait) {
  struct flock region = OfdRegion(type, offset, length);
  return OfdLockCall(descriptor, wait ? F_OFD_SETLKW : F_OFD_SETLK, region);
}

IoStatus SetLock(File& file, short type, int64_t offset, int64_t length, bool wait) {
  if (!file.IsOpen()) return kNotOpen;
  const FileOp op = type == F_UNLCK ? FileOp::kUnlock : FileOp::kLock;
  if (IoStatus fault = AskFileFaultHook(file, op)) return fault;
  const int error_number = SetDescriptorLock(file.Descriptor(), type, offset, length, wait);
  if (error_number == 0) return 0;
  return Status::IoError(DosLockErrorFromErrno(error_number), file.Path(), error_number);
}

}  // namespace

IoStatus LockBytes(File& file, int64_t offset, int64_t length, bool wait) {
  return SetLock(file, F_WRLCK, offset, length, wait);
}

IoStatus UnlockBytes(File& file, int64_t offset, int64_t length) {
  return SetLock(file, F_UNLCK, offset, length, false);
}

IoStatus LockBytesShared(File& file, int64_t offset, int64_t length, bool wait) {
  return SetLock(file, F_RDLCK, offset, length, wait);
}

int TryLockDescriptor(int descriptor, int64_t offset, int64_t length) {
  return SetDescriptorLock(descriptor, F_WRLCK, offset, length, false);
}

}  // namespace platform
