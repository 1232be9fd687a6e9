#pragma once
// The records of an open table read in order, in large sequential reads: a few
// system calls per megabyte instead of one per record. It holds one chunk of
// records at a time, whatever the size of the table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/records.h"
#include "engine/status.h"
#include "engine/table.h"

class RecordReader {
 public:
  // From record 1 to the table's record count, through the table's own file.
  void Start(TableHandle& table);
  // The next record, in place in the chunk held (a record length of bytes, which the
  // caller may change until the next call); 100 when the file ends before the record
  // count says.
  [[nodiscard]] DbStatus Next(std::span<uint8_t>& record);

 private:
  TableHandle* table_ = nullptr;
  std::vector<uint8_t> chunk_;
  size_t record_length_ = 0;
  size_t at_ = 0;     // the next record's place in the chunk
  int32_t next_ = 1;  // the number of the next record to read from the file
};
