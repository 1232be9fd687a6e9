#pragma once
// Which calls a report counts: a range of start dates and the open calls only. Both
// the sums and the CSV of every call go by it.
#include <cstdint>
#include <span>

#include "calls/call_codec.h"

struct CallFilter {
  int32_t from_day = -1;   // none: from the first call on
  int32_t to_day = -1;     // none: to the last
  bool open_only = false;  // Ok? not YES

  bool HasDateRange() const { return from_day >= 0 || to_day >= 0; }
};

// A call's values that the sums read, decoded from its record in place.
struct CallTimes {
  int32_t start_day = -1;        // none when the stored start date cannot be read
  int32_t elapsed_minutes = -1;  // none when the stored ET cannot be read
};

enum class FilterAnswer { kCounted, kLeftOut, kUndated };

class CallSelection {
 public:
  CallSelection(const CallCodec& codec, CallFilter filter) : codec_(codec), filter_(filter) {}

  // Whether the call is counted, with its times read into `times`. A call whose start
  // date cannot be read is kUndated when a date range is asked for (it cannot be placed
  // in it), and counted otherwise.
  FilterAnswer Select(std::span<const uint8_t> record, CallTimes& times);
  int64_t UndatedLeftOut() const { return undated_left_out_; }

 private:
  const CallCodec& codec_;
  CallFilter filter_;
  // Calls stored one after another mostly share their date: its text read last.
  uint64_t last_date_text_ = ~uint64_t{0};
  int32_t last_day_ = -1;
  int64_t undated_left_out_ = 0;
};

// CLOSED holds "T" for a call whose Ok? is YES, as the call log shows it.
bool IsClosedRecord(const CallCodec& codec, std::span<const uint8_t> record);
