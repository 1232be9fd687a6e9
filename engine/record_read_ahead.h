#pragma once
// The records below a scan that goes from the newest record down, read into the page
// cache ahead of it (a backward scan gets no read-ahead from the system) while the scan
// reads and matches the runs it has with ReadRecordRun. Only a help: the scan reads
// every record itself, and what another station changes meanwhile is what it reads.
#include <cstdint>

#include "engine/table.h"
#include "platform/backward_cache_reader.h"

class RecordReadAhead {
 public:
  // The scan has read the records from `first` up and goes on below them.
  RecordReadAhead(const TableHandle& table, int32_t first);
  // The scan reads the run that begins at record `first` next.
  void ScanAt(int32_t first);

 private:
  int64_t header_length_;
  int64_t record_length_;
  platform::BackwardCacheReader reader_;
};
