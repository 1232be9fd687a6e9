#include "report/summary_table.h"

#include <algorithm>
#include <vector>

#include "report/csv_field.h"
#include "report/utf8_text.h"
#include "screen/form_labels.h"

namespace {

constexpr std::string_view kTotalText = "Total";
constexpr std::string_view kFullBlock = "\u2588";
constexpr int kGap = 2;  // blanks between columns
constexpr size_t kCallerLabel = 0, kCompanyLabel = 1, kByLabel = 2;

}  // namespace

std::string HoursMinutesText(int64_t minutes) {
  if (minutes < 0) return "-";
  const int64_t rest = minutes % 60;
  return std::to_string(minutes / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string GroupColumnName(GroupBy by) {
  // The form's label without its colon and the blanks after it.
  const auto label = [](size_t index) {
    std::string_view text = kFormLabels[index].text;
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.remove_suffix(1);
    return std::string(text);
  };
  switch (by) {
    case GroupBy::kDay: return "Day";
    case GroupBy::kWeek: return "Week";
    case GroupBy::kMonth: return "Month";
    case GroupBy::kOperator: return label(kByLabel);
    case GroupBy::kCompany: return label(kCompanyLabel);
    case GroupBy::kCaller: return label(kCallerLabel);
  }
  return {};
}

std::string SummaryText(const Summary& summary, bool bars) {
  // The figures of each row as text once, their widths from them; a report by day of
  // many years has tens of thousands of rows.
  struct Cells {
    std::string_view key;
    std::string calls, total, average;
    int64_t minutes = -1;  // the bar's length is scaled from it; -1: no bar
  };
  std::vector<Cells> rows;
  rows.reserve(summary.rows.size() + 2);
  const std::string group_name = GroupColumnName(summary.by);
  rows.push_back({group_name, "Calls", "Total", "Average", -1});
  const auto add = [&rows](std::string_view key, const GroupTotals& totals, bool bar) {
    rows.push_back({key, std::to_string(totals.calls), HoursMinutesText(totals.timed_calls ? totals.minutes : -1),
                    HoursMinutesText(totals.AverageMinutes()), bar ? totals.minutes : -1});
  };
  for (const SummaryRow& row : summary.rows) add(row.key, row.totals, true);
  add(kTotalText, summary.total, false);

  size_t key_width = 0, calls_width = 0, total_width = 0, average_width = 0;
  int64_t widest = 0;
  for (const Cells& row : rows) {
    key_width = std::max(key_width, Utf8Length(row.key));
    calls_width = std::max(calls_width, row.calls.size());
    total_width = std::max(total_width, row.total.size());
    average_width = std::max(average_width, row.average.size());
    widest = std::max(widest, row.minutes);
  }
  const size_t used = key_width + calls_width + total_width + average_width + 4 * kGap;
  const int64_t room = std::max<int64_t>(10, kReportWidth - static_cast<int64_t>(used));

  std::string text;
  text.reserve(rows.size() * (used + 8));
  const auto right = [&text](const std::string& cell, size_t width) {
    text.append(kGap + width - cell.size(), ' ');
    text += cell;
  };
  for (const Cells& row : rows) {
    text += row.key;
    text.append(key_width - Utf8Length(row.key), ' ');
    right(row.calls, calls_width);
    right(row.total, total_width);
    right(row.average, average_width);
    if (bars && row.minutes > 0 && widest > 0) {
      // Some time is never drawn as none.
      const int64_t length = std::max<int64_t>(1, (row.minutes * room + widest / 2) / widest);
      text.append(kGap, ' ');
      for (int64_t i = 0; i < length; ++i) text += kFullBlock;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text.push_back('\n');
  }
  return text;
}

std::string SummaryCsv(const Summary& summary) {
  std::string text;
  const auto record = [&text](std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& field : fields) {
      if (!first) text.push_back(',');
      AppendCsvField(text, field);
      first = false;
    }
    text += kCsvRecordEnd;
  };
  record({GroupColumnName(summary.by), "Calls", "Total", "Average", "Total minutes"});
  const auto add = [&record](const std::string& key, const GroupTotals& totals) {
    const int64_t average = totals.AverageMinutes();
    record({key, std::to_string(totals.calls), totals.timed_calls ? HoursMinutesText(totals.minutes) : "",
            average < 0 ? "" : HoursMinutesText(average), std::to_string(totals.minutes)});
  };
  for (const SummaryRow& row : summary.rows) add(row.key, row.totals);
  add(std::string(kTotalText), summary.total);
  return text;
}
