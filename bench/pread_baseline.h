#pragma once
// Plain positioned reads of a file, no engine: the floor that the engine's shared
// scan and the program's find are measured against. The one place in bench/ that
// talks to POSIX directly.
#include <cstdint>
#include <span>
#include <string>

class PreadFile {
 public:
  explicit PreadFile(const std::string& path);
  ~PreadFile();
  PreadFile(const PreadFile&) = delete;
  PreadFile& operator=(const PreadFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Reads exactly out.size() bytes at `offset`; false on an error or a short read.
  bool ReadAt(int64_t offset, std::span<uint8_t> out) const;

 private:
  int fd_ = -1;
};

// What a hand-written reader takes from the 32-byte table header before it reads
// records: where they start, how long each is, and how many there are.
struct PlainTableHeader {
  uint32_t HeaderLength = 0;
  uint32_t RecordLength = 0;
  int32_t RecordCount = 0;

  int64_t RecordOffset(int32_t rec_no) const { return HeaderLength + int64_t{rec_no - 1} * RecordLength; }
};

// False when the file is not open or its header cannot be read.
bool ReadPlainTableHeader(const PreadFile& file, PlainTableHeader& header);
