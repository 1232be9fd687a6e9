#pragma once
// The sums laid out: one row per group with its calls, total time and average time
// (hours:minutes) and a totals row; on a terminal each row also draws its total as a
// bar of full blocks, the widest total reaching the 80th column.
#include <string>
#include <string_view>

#include "report/call_summary.h"

inline constexpr int kReportWidth = 80;

// "h:mm" of a count of minutes; "-" for none (-1).
std::string HoursMinutesText(int64_t minutes);
// The name of the group column: "Day", "Week", "Month", or the form's label of the
// field grouped by ("By", "Company", "Caller").
std::string GroupColumnName(GroupBy by);

// Aligned columns, ending in a line feed; with `bars` the bar after each group's row.
std::string SummaryText(const Summary& summary, bool bars);
// The same table as CSV, a header row first, the totals last.
std::string SummaryCsv(const Summary& summary);
