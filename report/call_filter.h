#pragma once
// Which calls a report counts: a range of start dates and the open calls only. Both
// the sums and the CSV of every call go by it.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "calls/call_codec.h"
#include "report/stored_times.h"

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

// CLOSED holds "T" for a call whose Ok? is YES, as the call log shows it.
inline bool IsClosedRecord(const CallCodec& codec, std::span<const uint8_t> record) {
  const std::span<const uint8_t> closed = codec.FieldBytes(record, kClosedField);
  return !closed.empty() && closed[0] == 'T';
}

enum class FilterAnswer { kCounted, kLeftOut, kUndated };

class CallSelection {
 public:
  CallSelection(const CallCodec& codec, CallFilter filter) : codec_(codec), filter_(filter) {}

  // Whether the call is counted, with its times read into `times`. A call whose start
  // date cannot be read is kUndated when a date range is asked for (it cannot be placed
  // in it), and counted otherwise.
  // (In the header: it runs for every record of a summary.)
  FilterAnswer Select(std::span<const uint8_t> record, CallTimes& times) {
    if (filter_.open_only && IsClosedRecord(codec_, record)) return FilterAnswer::kLeftOut;
    const std::span<const uint8_t> date = codec_.FieldBytes(record, kStartDateField);
    uint64_t date_text = 0;
    if (date.size() == sizeof date_text) std::memcpy(&date_text, date.data(), sizeof date_text);
    if (date.size() != sizeof date_text || date_text != last_date_text_) {
      last_day_ = StoredDay(TextOf(date));
      last_date_text_ = date.size() == sizeof date_text ? date_text : ~uint64_t{0};
    }
    times.start_day = last_day_;
    if (filter_.HasDateRange()) {
      if (times.start_day < 0) {
        ++undated_left_out_;
        return FilterAnswer::kUndated;
      }
      if (filter_.from_day >= 0 && times.start_day < filter_.from_day) return FilterAnswer::kLeftOut;
      if (filter_.to_day >= 0 && times.start_day > filter_.to_day) return FilterAnswer::kLeftOut;
    }
    times.elapsed_minutes = StoredElapsedMinutes(TextOf(codec_.FieldBytes(record, kElapseTimeField)));
    return FilterAnswer::kCounted;
  }
  int64_t UndatedLeftOut() const { return undated_left_out_; }

 private:
  static std::string_view TextOf(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }

  const CallCodec& codec_;
  CallFilter filter_;
  // Calls stored one after another mostly share their date: its text read last.
  uint64_t last_date_text_ = ~uint64_t{0};
  int32_t last_day_ = -1;
  int64_t undated_left_out_ = 0;
};
