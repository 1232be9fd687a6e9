#pragma once
// The sums of a report: per group (a day, an ISO week, a month, an operator, a company
// or a caller) the calls counted and their elapsed time, and the totals.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call_codec.h"
#include "report/call_filter.h"
#include "report/name_groups.h"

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
  size_t key_at = 0;  // its key's place in the summary's key text
  size_t key_length = 0;
  GroupTotals totals;
};

struct Summary {
  GroupBy by = GroupBy::kDay;
  std::vector<SummaryRow> rows;  // dates in time order, names in the order find compares them
  // The rows' keys in UTF-8, in one text (a summary by caller has many thousands):
  // "(none)" for a blank value, "(no date)" for a date that cannot be read.
  std::string key_text;
  GroupTotals total;
  int64_t undated_left_out = 0;  // calls a date range could not place

  std::string_view Key(const SummaryRow& row) const {
    return std::string_view(key_text).substr(row.key_at, row.key_length);
  }
  // A row whose key is what was appended to key_text from `key_at` on.
  void EndRow(size_t key_at, const GroupTotals& totals) { rows.push_back({key_at, key_text.size() - key_at, totals}); }
};

inline constexpr std::string_view kBlankKeyText = "(none)";
inline constexpr std::string_view kNoDateKeyText = "(no date)";

class SummaryBuilder {
 public:
  SummaryBuilder(const CallCodec& codec, GroupBy by, CallFilter filter);

  void Add(std::span<const uint8_t> record);
  // The live records of a run, `record_length` bytes each.
  void AddRun(std::span<const uint8_t> records, size_t record_length);
  Summary Finish();

 private:
  const CallCodec& codec_;
  GroupBy by_;
  CallSelection selection_;
  CallFieldIndex name_field_;
  // Date groups are summed by the day, a slot for each day the stored two-digit years
  // can name (a hundred years), and weeks and months made of the days at the end; name
  // groups by their stored bytes.
  int32_t first_day_;
  std::vector<GroupTotals> days_;
  GroupTotals undated_;
  std::optional<NameGroups> names_;
};
