/*
 * Gives a caller a read-only view of part of an open file. MapForReading empties the range it is
 * handed, cuts the request to the file's size and maps it; if mmap fails, ReadInstead fills copy_
 * through pread. Either way data_ and length_ describe the bytes, so readers need not know which
 * happened. Unmap ends both forms.
 */
#include "platform/mapped_range.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform {
namespace {
constexpr StatusCode kNotOpen = 103;
}  // namespace

MappedRange::~MappedRange() { Unmap(); }

// Moving a vector hands over its buffer, so a data_ that points into copy_ stays valid in the new
// owner.
MappedRange::MappedRange(MappedRange&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      mapped_length_(std::exchange(other.mapped_length_, 0)),
      copy_(std::move(other.copy_)),
      data_(std::exchange(other.data_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      offset_(std::exchange(other.offset_, 0)) {}

MappedRange& MappedRange::operator=(MappedRange&& other) noexcept {
  if (this != &other) {
    Unmap();
    base_ = std::exchange(other.base_, nullptr);
    mapped_length_ = std::exchange(other.mapped_length_, 0);
    copy_ = std::move(other.copy_);
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
    offset_ = std::exchange(other.offset_, 0);
  }
  return *this;
}

// Returns to the default state, so a second call does nothing; base_ is null when the bytes are in
// copy_.
void MappedRange::Unmap() {
  if (base_ != nullptr) ::munmap(base_, mapped_length_);
  base_ = nullptr;
  mapped_length_ = 0;
  copy_.clear();
  data_ = nullptr;
  length_ = 0;
  offset_ = 0;
}

// The part read into memory, for a file that cannot be mapped.
IoStatus MappedRange::ReadInstead(File& file, int64_t offset, size_t length) {
  copy_.resize(length);
  size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(file.Descriptor(), copy_.data() + got, length - got, offset + static_cast<int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, as later calls may change errno; Unmap then discards a partly filled copy.
      const int error_number = errno;
      Unmap();
      return Status::IoError(DosErrorFromErrno(error_number), file.Path(), error_number);
    }
    // The file ended earlier than its size promised: the range keeps just what was read.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  copy_.resize(got);
  data_ = copy_.data();
  length_ = got;
  offset_ = offset;
  return 0;
}

IoStatus MapForReading(File& file, int64_t offset, size_t length, MappedRange& out) {
  out.Unmap();
  if (!file.IsOpen()) return Status::IoError(kNotOpen, file.Path(), 0);
  if (IoStatus fault = AskFileFaultHook(file, FileOp::kRead)) return fault;
  if (offset < 0) return Status::IoError(kGeneralFailure, file.Path(), 0);
  struct stat info {};
  if (::fstat(file.Descriptor(), &info) != 0) return Status::IoError(DosErrorFromErrno(errno), file.Path(), errno);
  // Set before the early return, so an empty range still reports the offset asked for.
  out.offset_ = offset;
  if (offset >= info.st_size || length == 0) return 0;  // nothing there: an empty range
  length = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(length), info.st_size - offset));
  static const int64_t kPage = ::sysconf(_SC_PAGESIZE);
  // mmap needs a page-aligned offset. With 4096-byte pages, offset 10000 and length 100 give start
  // 8192, 1908 bytes mapped, and data_ 1808 bytes past base.
  const int64_t start = offset - offset % kPage;
  const size_t mapped = length + static_cast<size_t>(offset - start);
  void* base = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED | MAP_POPULATE, file.Descriptor(), start);
  if (base == MAP_FAILED) return out.ReadInstead(file, offset, length);
  out.base_ = base;
  out.mapped_length_ = mapped;
  out.data_ = static_cast<const uint8_t*>(base) + (offset - start);
  out.length_ = length;
  return 0;
}

void AdviseSequential(File& file) {
  if (file.IsOpen()) (void)::posix_fadvise(file.Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

}  // namespace platform
