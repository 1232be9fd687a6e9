#pragma once
// Where the build reports its pass over the records: a dot for every record examined,
// the record counters of the live ones. The screen decides how often they go out.
#include <cstdint>

class PackProgress {
 public:
  virtual ~PackProgress() = default;
  virtual void Begin() = 0;  // the progress line, before the first record
  // Record `rec_no` of `total` is live: its counters come before its dot.
  virtual void LiveRecord(int32_t total, int32_t rec_no) = 0;
  virtual void RecordExamined() = 0;  // its dot, kept ones and left-out ones alike
  virtual void End() = 0;             // what is held goes out
};
