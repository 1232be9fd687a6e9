#include "bench/pread_baseline.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "engine/table.h"

namespace {

uint32_t LittleEndian(const std::array<uint8_t, kHeaderSize>& header, int at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | header[at + i];
  return value;
}

}  // namespace

PreadFile::PreadFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

PreadFile::~PreadFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool PreadFile::ReadAt(int64_t offset, std::span<uint8_t> out) const {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool ReadPlainTableHeader(const PreadFile& file, PlainTableHeader& header) {
  std::array<uint8_t, kHeaderSize> bytes{};
  if (!file.IsOpen() || !file.ReadAt(0, bytes)) return false;
  header.HeaderLength = LittleEndian(bytes, kHeaderLengthOffset, 2);
  header.RecordLength = LittleEndian(bytes, kRecordLengthOffset, 2);
  header.RecordCount = static_cast<int32_t>(LittleEndian(bytes, kRecordCountOffset, 4));
  return true;
}
