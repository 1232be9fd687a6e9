#pragma once
// The system calls behind the stations file, a small file every station writes its
// heartbeat to and reads the others' from. They ask no fault hook and tell no
// observer: a heartbeat is no store, and the tests that count a store's writes must
// not count it.
//
// Reads open the file anew each time, as NFS's close-to-open rule needs to see another
// client's writes, and read past the page cache (O_DIRECT) where the file system
// allows it. Writes go through a descriptor of their own that is closed at once: the
// close hands them on to the server, and the slot's lock, which belongs to another
// open file, is not touched by it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

// Creates `path` holding `initial` with the permission bits of `like_path` (when that
// can be read), unless it exists: 0 then too. Two stations creating it at once make
// it once (O_EXCL). Every failure here names the path and the system's errno.
IoStatus CreateFileIfMissing(const std::string& path, const std::string& like_path, std::span<const uint8_t> initial);

// Up to `size` bytes from the start of `path`, read through a descriptor opened for
// this read alone. `direct` tells whether the read went past the page cache.
IoStatus ReadFreshly(const std::string& path, size_t size, std::vector<uint8_t>& out, bool& direct);

// Writes `bytes` at `offset` of `path` through a descriptor opened for this write and
// closed after it.
IoStatus WriteFreshly(const std::string& path, int64_t offset, std::span<const uint8_t> bytes);

// A descriptor of the stations file held for the whole run, for the lock on one's
// own slot and the look at the others'. Open file description locks, as everywhere.
class SlotLockFile {
 public:
  SlotLockFile() = default;
  ~SlotLockFile() { Close(); }
  SlotLockFile(const SlotLockFile&) = delete;
  SlotLockFile& operator=(const SlotLockFile&) = delete;

  IoStatus Open(const std::string& path);
  void Close();  // drops every lock taken through it
  bool IsOpen() const { return fd_ >= 0; }
  // One try at an exclusive lock: 0, 33 when another open file holds a byte of it, or
  // the error.
  IoStatus TryLock(int64_t offset, int64_t length);
  IoStatus Unlock(int64_t offset, int64_t length);
  // Whether another open file holds a lock on a byte of the region, as this machine
  // sees it (F_OFD_GETLK). False as well when the question fails.
  bool LockSeen(int64_t offset, int64_t length) const;

 private:
  int fd_ = -1;
  std::string path_;  // what a failure names
};

// This machine's name as the system gives it ("?" when it cannot), and this process's id.
std::string HostName();
uint32_t ProcessId();
// Eight bytes that tell this run apart from any other, even one with the same id.
uint64_t RunToken();

}  // namespace platform
