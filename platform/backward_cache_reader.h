#pragma once
// Reads a file into the page cache ahead of a scan that goes from the file's end down to
// its start. The system's read-ahead follows only forward reads, and a disk (a virtual
// disk or a network share most of all) serves short reads going backwards several
// times slower than one forward stream. So a thread of its own reads the part below the
// scan front to back, a stretch of a few megabytes at a time, while the scan works on
// what it has: the disk and the scan work at once, as they do for a forward read.
// Nothing it reads comes to the program; the scan reads every byte itself, as before.
// It reads two or three stretches below the scan, no further, and stops at once when
// destroyed.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/files.h"

namespace platform {

class BackwardCacheReader {
 public:
  // Long enough for the disk's forward stream to reach its speed.
  static constexpr int64_t kStretchBytes = 32 << 20;

  // The bytes from `low` up to `high` (exclusive) of `file`, the scan being at `high`.
  // Without a thread or a descriptor to spare it reads nothing: it is only a help.
  BackwardCacheReader(const File& file, int64_t low, int64_t high, int64_t stretch_bytes = kStretchBytes);
  ~BackwardCacheReader();
  BackwardCacheReader(const BackwardCacheReader&) = delete;
  BackwardCacheReader& operator=(const BackwardCacheReader&) = delete;

  // The scan reads from `offset` up next: what lies above is no longer wanted.
  void ScanAt(int64_t offset);

 private:
  void ReadBelowScan();
  // Waits while `high` is far enough below the scan; false once stopping.
  bool WaitForScan(int64_t high);
  int64_t Scan();

  int fd_ = -1;    // the file opened anew for reading
  int sink_ = -1;  // /dev/null, where the bytes go
  const int64_t low_;
  const int64_t high_;
  const int64_t stretch_bytes_;
  const int64_t step_bytes_;
  std::mutex mutex_;
  std::condition_variable scan_moved_;
  int64_t scan_at_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform
