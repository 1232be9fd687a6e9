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

struct Columns {
  std::vector<std::string> cells;  // five a row: group, calls, total, average, minutes
};

std::string Padded(std::string_view text, size_t width, bool right) {
  const size_t length = Utf8Length(text);
  const std::string blanks(width > length ? width - length : 0, ' ');
  return right ? blanks + std::string(text) : std::string(text) + blanks;
}

std::string TrimmedLine(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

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
  std::vector<std::vector<std::string>> rows;
  rows.push_back({GroupColumnName(summary.by), "Calls", "Total", "Average"});
  const auto add = [&rows](std::string key, const GroupTotals& totals) {
    rows.push_back({std::move(key), std::to_string(totals.calls),
                    HoursMinutesText(totals.timed_calls ? totals.minutes : -1),
                    HoursMinutesText(totals.AverageMinutes())});
  };
  for (const SummaryRow& row : summary.rows) add(row.key, row.totals);
  add(std::string(kTotalText), summary.total);

  std::vector<size_t> widths(4, 0);
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Utf8Length(row[i]));
  }
  int64_t widest = 0;
  for (const SummaryRow& row : summary.rows) widest = std::max(widest, row.totals.minutes);
  size_t used = 0;
  for (size_t width : widths) used += width + kGap;
  const int64_t room = std::max<int64_t>(10, kReportWidth - static_cast<int64_t>(used));

  std::string text;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string line;
    for (size_t i = 0; i < rows[r].size(); ++i) {
      if (i > 0) line.append(kGap, ' ');
      line += Padded(rows[r][i], widths[i], i > 0);
    }
    // A bar for each group's row, none for the header and the totals.
    const bool group_row = r > 0 && r + 1 < rows.size();
    if (bars && group_row && widest > 0) {
      const int64_t minutes = summary.rows[r - 1].totals.minutes;
      int64_t length = (minutes * room + widest / 2) / widest;
      if (minutes > 0 && length == 0) length = 1;  // some time is never drawn as none
      line.append(kGap, ' ');
      for (int64_t i = 0; i < length; ++i) line += kFullBlock;
    }
    text += TrimmedLine(std::move(line));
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
