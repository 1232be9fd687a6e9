#pragma once
// Byte-range locks that belong to the open file through which they were taken
// (Linux open-file-description locks), so two handles in one process exclude each
// other as two stations do. A conflict answers the DOS lock violation, 33.
#include <cstdint>

#include "platform/files.h"

namespace platform {

constexpr StatusCode kLockViolation = 33;

// wait = false: one attempt (33 when another open file holds any byte of the region).
// wait = true: blocks in the kernel until the region is free; never gives up while held
// (the engine's lock waits poll with wait = false instead).
IoStatus LockBytes(File& file, int64_t offset, int64_t length, bool wait);
IoStatus UnlockBytes(File& file, int64_t offset, int64_t length);
// Shared (read) lock, for a station's presence byte and a file opened for reading only;
// exclusive locks conflict with it.
IoStatus LockBytesShared(File& file, int64_t offset, int64_t length, bool wait);
// One try of the same exclusive lock on a bare descriptor: 0 or the errno (EAGAIN or
// EACCES while another open file holds a byte of it). It asks no hook and records
// nothing, so a forked child may call it.
int TryLockDescriptor(int descriptor, int64_t offset, int64_t length);

}  // namespace platform
