#include "platform/backward_cache_reader.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace platform {

namespace {

// A step short enough that the thread stops soon when the scan ends or jumps.
constexpr int64_t kStepBytes = 1 << 20;

// sendfile into /dev/null (`sink`) reads through the page cache with the kernel's own
// forward read-ahead and throws the bytes away in the kernel. Where the file system
// cannot, the pages are asked for ahead instead.
void ReadIntoCache(int fd, int sink, int64_t offset, int64_t length) {
  off_t at = offset;
  int64_t left = length;
  while (left > 0) {
    const ssize_t sent = ::sendfile(sink, fd, &at, static_cast<size_t>(left));
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) break;  // the end of the file, or a file system without it
    left -= sent;
  }
  if (left > 0) (void)::posix_fadvise(fd, at, left, POSIX_FADV_WILLNEED);
}

}  // namespace

BackwardCacheReader::BackwardCacheReader(const File& file, int64_t low, int64_t high, int64_t stretch_bytes)
    : low_(low),
      high_(high),
      stretch_bytes_(std::max<int64_t>(1, stretch_bytes)),
      step_bytes_(std::min(kStepBytes, stretch_bytes_)),
      scan_at_(high) {
  if (!file.IsOpen() || high <= low) return;
  // The same file opened anew, even if renamed since: a duplicate descriptor would share
  // the scan's read-ahead state, and the region locks held through it.
  const std::string same_file = "/proc/self/fd/" + std::to_string(file.Descriptor());
  fd_ = ::open(same_file.c_str(), O_RDONLY | O_CLOEXEC);
  sink_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd_ < 0 || sink_ < 0) return;
  // The thread takes no signal: the program's handlers expect to run on the main thread.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    thread_ = std::thread([this] { ReadBelowScan(); });
  } catch (const std::system_error&) {
    // No thread: nothing is read ahead.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BackwardCacheReader::~BackwardCacheReader() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  scan_moved_.notify_one();
  if (thread_.joinable()) thread_.join();
  for (int fd : {fd_, sink_}) {
    if (fd >= 0) ::close(fd);
  }
}

void BackwardCacheReader::ScanAt(int64_t offset) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    scan_at_ = offset;
  }
  scan_moved_.notify_one();
}

int64_t BackwardCacheReader::Scan() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return stopping_ ? low_ - 1 : scan_at_;
}

bool BackwardCacheReader::WaitForScan(int64_t high) {
  std::unique_lock<std::mutex> lock(mutex_);
  scan_moved_.wait(lock, [&] { return stopping_ || scan_at_ - high < 2 * stretch_bytes_; });
  return !stopping_;
}

void BackwardCacheReader::ReadBelowScan() {
  int64_t high = high_;
  while (high > low_ && WaitForScan(high)) {
    const int64_t stretch_low = std::max(low_, high - stretch_bytes_);
    for (int64_t at = stretch_low; at < high; at += step_bytes_) {
      // The scan came down to here (or stopped): the rest above is not wanted.
      if (Scan() < at) break;
      ReadIntoCache(fd_, sink_, at, std::min(step_bytes_, high - at));
    }
    // The next stretch lies below this one, or below the scan when it jumped further down.
    high = std::min(stretch_low, Scan());
  }
  // Down at `low`: the thread waits to be stopped, so that it lives as long as the reader.
  std::unique_lock<std::mutex> lock(mutex_);
  scan_moved_.wait(lock, [&] { return stopping_; });
}

}  // namespace platform
