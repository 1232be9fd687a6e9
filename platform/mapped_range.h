#pragma once
// Part of an open file mapped for reading: a long sequential pass reads it in place,
// without copying it into a buffer first, and can hand the mapped bytes straight to a
// write. Where the file system cannot map files (some network mounts) the part is read
// into memory instead. Only for a file nobody shortens while it is mapped (the pack
// holds every station out): a page past a cut end would fault.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/files.h"

namespace platform {

class MappedRange {
 public:
  MappedRange() = default;
  ~MappedRange();
  MappedRange(const MappedRange&) = delete;
  MappedRange& operator=(const MappedRange&) = delete;
  MappedRange(MappedRange&& other) noexcept;
  MappedRange& operator=(MappedRange&& other) noexcept;

  std::span<const uint8_t> Bytes() const { return {data_, length_}; }
  int64_t Offset() const { return offset_; }  // the file offset of Bytes()[0]
  int64_t End() const { return offset_ + static_cast<int64_t>(length_); }
  void Unmap();

 private:
  friend IoStatus MapForReading(File&, int64_t, size_t, MappedRange&);
  IoStatus ReadInstead(File& file, int64_t offset, size_t length);
  void* base_ = nullptr;  // the mapping, from a page boundary at or before offset_
  size_t mapped_length_ = 0;
  std::vector<uint8_t> copy_;  // the bytes read, where the file could not be mapped
  const uint8_t* data_ = nullptr;
  size_t length_ = 0;
  int64_t offset_ = 0;
};

// `length` bytes of `file` from `offset` (fewer where the file ends, none past it),
// mapped read-only with their pages entered at once (or read, where mapping fails).
// Asks the hook as a kRead; what `out` held before is unmapped first.
IoStatus MapForReading(File& file, int64_t offset, size_t length, MappedRange& out);

// Tells the system the file is about to be read from start to end (more read-ahead).
void AdviseSequential(File& file);

}  // namespace platform
