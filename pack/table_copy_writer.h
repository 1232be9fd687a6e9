#pragma once
// The new table file of a pack, written beside the old one: the header and field
// directory copied byte for byte, the kept records appended in large sequential
// writes, then the record count, one end-of-file byte 26 and a flush to stable
// storage. It holds one chunk of records at a time, whatever the size of the table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/status.h"
#include "engine/table.h"
#include "platform/files.h"

class TableCopyWriter {
 public:
  // Creates (or empties) `path` through `env` and copies the first HeaderLength bytes
  // of `source`.
  [[nodiscard]] DbStatus Start(const std::string& path, TableHandle& source, const platform::FileEnv* env);
  // Takes one record of the source's record length.
  [[nodiscard]] DbStatus Append(std::span<const uint8_t> record);
  // Writes what is held, the end-of-file byte and the record count; flushes and closes.
  [[nodiscard]] DbStatus Finish();
  // Closes an unfinished file; the caller removes it.
  void Abandon();

  int32_t RecordCount() const { return record_count_; }

 private:
  [[nodiscard]] DbStatus WriteChunk();

  platform::File file_;
  std::vector<uint8_t> chunk_;
  int64_t writeback_start_ = 0;  // from here on the disk has not been asked to write
  size_t record_length_ = 0;
  int32_t record_count_ = 0;
};
