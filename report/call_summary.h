#pragma once
// The sums of a report: per group (a day, an ISO week, a month, an operator, a company
// or a caller) the calls counted and their elapsed time, and the totals.
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calls/call_codec.h"
#include "report/call_filter.h"

enum class GroupBy { kDay, kWeek, kMonth, kOperator, kCompany, kCaller };

struct GroupTotals {
  int64_t calls = 0;
  int64_t timed_calls = 0;  // the calls whose ET could be read: the time sums theirs
  int64_t minutes = 0;

  void Add(int32_t elapsed_minutes) {
    ++calls;
    if (elapsed_minutes < 0) return;
    ++timed_calls;
    minutes += elapsed_minutes;
  }
  // The average of the timed calls, rounded to the minute; -1 without any.
  int64_t AverageMinutes() const { return timed_calls == 0 ? -1 : (minutes + timed_calls / 2) / timed_calls; }
};

struct SummaryRow {
  std::string key;  // UTF-8; "(none)" for a blank value, "(no date)" for a date that cannot be read
  GroupTotals totals;
};

struct Summary {
  GroupBy by = GroupBy::kDay;
  std::vector<SummaryRow> rows;  // dates in time order, names in the order find compares them
  GroupTotals total;
  int64_t undated_left_out = 0;  // calls a date range could not place
};

inline constexpr std::string_view kBlankKeyText = "(none)";
inline constexpr std::string_view kNoDateKeyText = "(no date)";

class SummaryBuilder {
 public:
  SummaryBuilder(const CallCodec& codec, GroupBy by, CallFilter filter)
      : codec_(codec), by_(by), selection_(codec, filter) {}

  void Add(std::span<const uint8_t> record);
  Summary Finish() const;

 private:
  const CallCodec& codec_;
  GroupBy by_;
  CallSelection selection_;
  // A stored value's bytes hashed eight at a time: every call is looked up by its name.
  struct StoredBytesHash {
    size_t operator()(std::string_view bytes) const {
      uint64_t hash = bytes.size();
      size_t at = 0;
      for (uint64_t word = 0; at + 8 <= bytes.size(); at += 8) {
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15;
        hash ^= hash >> 29;
      }
      for (; at < bytes.size(); ++at) hash = (hash ^ static_cast<uint8_t>(bytes[at])) * 0x100000001B3;
      return static_cast<size_t>(hash ^ (hash >> 32));
    }
  };

  // Date groups by their number (a day, year x 100 + week or month; -1 no date), name
  // groups by the stored bytes at the field's full width (merged by their text without
  // trailing blanks at the end), the keys kept in names_.
  std::unordered_map<int64_t, GroupTotals> by_number_;
  std::unordered_map<std::string_view, GroupTotals, StoredBytesHash> by_name_;
  std::deque<std::string> names_;
  int32_t last_day_ = -2;
  GroupTotals* last_group_ = nullptr;
};
