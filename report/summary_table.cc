/*
 * Lays a finished Summary out as an aligned text table or as CSV, the totals row last. The text
 * form makes two passes over the rows: the first finds the column widths and the largest total,
 * the second pads each cell and scales each bar by them, so both passes must measure exactly what
 * is printed. Widths count characters rather than bytes, and one reused string carries each row to
 * the ReportOutput.
 */
#include "report/summary_table.h"

#include <algorithm>
#include <charconv>

#include "report/csv_field.h"
#include "report/utf8_text.h"
#include "screen/form_labels.h"

namespace {

constexpr std::string_view kTotalText = "Total";
constexpr std::string_view kFullBlock = "\u2588";
constexpr int kGap = 2;  // blanks between columns
constexpr size_t kCallerLabel = 0, kCompanyLabel = 1, kByLabel = 2;

void AppendNumber(std::string& out, int64_t number) {
  char digits[24];
  // The longest int64_t takes 20 characters with its sign, so to_chars always has room and its
  // error needs no test.
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, result.ptr);
}

// "h:mm" of a count of minutes; "-" for none (-1).
void AppendHoursMinutes(std::string& out, int64_t minutes) {
  if (minutes < 0) {
    out.push_back('-');
    return;
  }
  AppendNumber(out, minutes / 60);
  out.push_back(':');
  out.push_back(static_cast<char>('0' + minutes % 60 / 10));
  // Sixty is a multiple of ten, so the last digit needs no % 60: 125 minutes are "2:05".
  out.push_back(static_cast<char>('0' + minutes % 10));
}

// The figures of a row of the text table, as the cells show them.
struct Figures {
  int64_t calls;
  int64_t total;  // -1: "-"
  int64_t average;
};
Figures FiguresOf(const GroupTotals& totals) {
  // Without a timed call the total is unknown rather than zero, so it shows as "-" instead of
  // "0:00".
  return {totals.calls, totals.timed_calls ? totals.minutes : -1, totals.AverageMinutes()};
}

size_t NumberWidth(int64_t number) {
  char digits[24];
  return static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
}
// The colon and two minute digits make the 3; the "-" takes 1.
size_t HoursMinutesWidth(int64_t minutes) { return minutes < 0 ? 1 : NumberWidth(minutes / 60) + 3; }

}  // namespace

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

void PutSummaryText(ReportOutput& out, const Summary& summary, bool bars) {
  const std::string group_name = GroupColumnName(summary.by);
  // The columns' widths from every row, the header's and the totals' among them.
  size_t key_width = std::max(Utf8Length(group_name), kTotalText.size());
  size_t calls_width = std::string_view("Calls").size(), total_width = std::string_view("Total").size();
  size_t average_width = std::string_view("Average").size();
  // Taken from the group rows alone: the totals row has no bar, and its sum would shrink all the
  // others.
  int64_t widest = 0;
  const auto widen = [&](const GroupTotals& totals) {
    const Figures figures = FiguresOf(totals);
    calls_width = std::max(calls_width, NumberWidth(figures.calls));
    total_width = std::max(total_width, HoursMinutesWidth(figures.total));
    average_width = std::max(average_width, HoursMinutesWidth(figures.average));
  };
  for (const SummaryRow& row : summary.rows) {
    key_width = std::max(key_width, Utf8Length(summary.Key(row)));
    widen(row.totals);
    widest = std::max(widest, row.totals.minutes);
  }
  // The totals row is measured too; a cell wider than its column would make the unsigned padding
  // below wrap round to a huge count.
  widen(summary.total);
  const size_t used = key_width + calls_width + total_width + average_width + 4 * kGap;
  // Columns of 10, 5, 6 and 7 with four gaps use 36, which leaves 44 for the bars. Very long keys
  // still leave 10, and the bars may then run past the 80th column.
  const int64_t room = std::max<int64_t>(10, kReportWidth - static_cast<int64_t>(used));

  std::string line;  // one row at a time, its room kept from row to row
  const auto put = [&](std::string_view key, const Figures& figures, int64_t bar_minutes) {
    line.assign(key);
    line.append(key_width - Utf8Length(key), ' ');
    line.append(kGap + calls_width - NumberWidth(figures.calls), ' ');
    AppendNumber(line, figures.calls);
    line.append(kGap + total_width - HoursMinutesWidth(figures.total), ' ');
    AppendHoursMinutes(line, figures.total);
    line.append(kGap + average_width - HoursMinutesWidth(figures.average), ' ');
    AppendHoursMinutes(line, figures.average);
    if (bar_minutes > 0 && widest > 0) {
      // Some time is never drawn as none.
      const int64_t length = std::max<int64_t>(1, (bar_minutes * room + widest / 2) / widest);
      line.append(kGap, ' ');
      for (int64_t i = 0; i < length; ++i) line += kFullBlock;
    }
    line.push_back('\n');
    out.Append(line);
  };
  line.assign(group_name);
  line.append(key_width - Utf8Length(group_name), ' ');
  for (const auto& [name, width] : {std::pair<std::string_view, size_t>{"Calls", calls_width},
                                    {"Total", total_width},
                                    {"Average", average_width}}) {
    line.append(kGap + width - name.size(), ' ');
    line += name;
  }
  line.push_back('\n');
  out.Append(line);
  for (const SummaryRow& row : summary.rows)
    put(summary.Key(row), FiguresOf(row.totals), bars ? row.totals.minutes : -1);
  put(kTotalText, FiguresOf(summary.total), -1);
}

void PutSummaryCsv(ReportOutput& out, const Summary& summary) {
  std::string line;
  AppendCsvField(line, GroupColumnName(summary.by));
  line += ",Calls,Total,Average,Total minutes";
  line += kCsvRecordEnd;
  out.Append(line);
  const auto put = [&](std::string_view key, const GroupTotals& totals) {
    line.clear();
    AppendCsvField(line, key);
    line.push_back(',');
    AppendNumber(line, totals.calls);
    line.push_back(',');
    // An unknown time is an empty field here, where the text table shows "-".
    if (totals.timed_calls) AppendHoursMinutes(line, totals.minutes);
    line.push_back(',');
    if (totals.AverageMinutes() >= 0) AppendHoursMinutes(line, totals.AverageMinutes());
    line.push_back(',');
    AppendNumber(line, totals.minutes);
    line += kCsvRecordEnd;
    out.Append(line);
  };
  for (const SummaryRow& row : summary.rows) put(summary.Key(row), row.totals);
  put(kTotalText, summary.total);
}
