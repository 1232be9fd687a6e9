#pragma once
// The sums laid out: one row per group with its calls, total time and average time
// (hours:minutes) and a totals row; on a terminal each row also draws its total as a
// bar of full blocks, the widest total reaching the 80th column. Written into the
// output a row at a time: a summary by caller has many thousands of rows.
#include <string>

#include "report/call_summary.h"
#include "report/report_output.h"

inline constexpr int kReportWidth = 80;

// The name of the group column: "Day", "Week", "Month", or the form's label of the
// field grouped by ("By", "Company", "Caller").
std::string GroupColumnName(GroupBy by);

// Aligned columns, each row ending in a line feed; with `bars` the bar after each
// group's row.
void PutSummaryText(ReportOutput& out, const Summary& summary, bool bars);
// The same table as CSV, a header row first, the totals last.
void PutSummaryCsv(ReportOutput& out, const Summary& summary);
