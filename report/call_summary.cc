#include "report/call_summary.h"

#include <algorithm>

#include "report/stored_times.h"
#include "report/utf8_text.h"
#include "toolkit/dates.h"
#include "toolkit/code_page_plain_letters.h"

namespace {

CallFieldIndex NameField(GroupBy by) {
  switch (by) {
    case GroupBy::kOperator: return kOriginField;
    case GroupBy::kCompany: return kCompanyField;
    default: return kCallerField;
  }
}

int64_t DateGroup(GroupBy by, int32_t day) {
  if (day < 0) return -1;
  if (by == GroupBy::kDay) return day;
  if (by == GroupBy::kWeek) {
    const IsoWeek week = IsoWeekOf(day);
    return int64_t{week.year} * 100 + week.week;
  }
  int year = 0, month = 0, day_of_month = 0;
  DayToDate(day, year, month, day_of_month);
  return int64_t{year} * 100 + month;
}

std::string DateGroupText(GroupBy by, int64_t group) {
  if (group < 0) return std::string(kNoDateKeyText);
  if (by == GroupBy::kDay) return IsoDateText(static_cast<int32_t>(group));
  const int year = static_cast<int>(group / 100), part = static_cast<int>(group % 100);
  if (by == GroupBy::kWeek) return IsoWeekText({year, part});
  return IsoMonthText(DayNumber(year, part, 1));
}

// Names in the order find compares them: capitals and accents folded, the stored bytes
// deciding between names that fold alike.
bool NameBefore(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const uint8_t fa = PlainCapital(static_cast<uint8_t>(a[i])), fb = PlainCapital(static_cast<uint8_t>(b[i]));
    if (fa != fb) return fa < fb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

void SummaryBuilder::Add(std::span<const uint8_t> record) {
  CallTimes times;
  if (selection_.Select(record, times) != FilterAnswer::kCounted) return;
  if (by_ == GroupBy::kDay || by_ == GroupBy::kWeek || by_ == GroupBy::kMonth) {
    // Calls one after another mostly share their day, so their group is found once.
    if (times.start_day != last_day_ || last_group_ == nullptr) {
      last_group_ = &by_number_[DateGroup(by_, times.start_day)];
      last_day_ = times.start_day;
    }
    last_group_->Add(times.elapsed_minutes);
    return;
  }
  const std::span<const uint8_t> bytes = codec_.FieldBytes(record, NameField(by_));
  const std::string_view name(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto group = by_name_.find(name);
  if (group == by_name_.end()) group = by_name_.emplace(names_.emplace_back(name), GroupTotals{}).first;
  group->second.Add(times.elapsed_minutes);
}

Summary SummaryBuilder::Finish() const {
  Summary summary;
  summary.by = by_;
  summary.undated_left_out = selection_.UndatedLeftOut();
  if (!by_number_.empty()) {
    std::vector<std::pair<int64_t, GroupTotals>> groups(by_number_.begin(), by_number_.end());
    // The calls without a date come last.
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
      return (a.first < 0) != (b.first < 0) ? b.first < 0 : a.first < b.first;
    });
    for (const auto& [group, totals] : groups) summary.rows.push_back({DateGroupText(by_, group), totals});
  } else {
    std::vector<std::pair<std::string, GroupTotals>> groups;
    groups.reserve(by_name_.size());
    for (const auto& [name, totals] : by_name_) {
      const std::span<const uint8_t> text = TrimmedValue(AsBytes(name));
      groups.emplace_back(std::string(reinterpret_cast<const char*>(text.data()), text.size()), totals);
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return NameBefore(a.first, b.first); });
    // Names stored with other padding (NULs for blanks) are one group: they lie side by side now.
    size_t kept = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
      if (kept > 0 && groups[kept - 1].first == groups[i].first) {
        GroupTotals& group = groups[kept - 1].second;
        group.calls += groups[i].second.calls;
        group.timed_calls += groups[i].second.timed_calls;
        group.minutes += groups[i].second.minutes;
      } else {
        if (kept != i) groups[kept] = std::move(groups[i]);
        ++kept;
      }
    }
    groups.resize(kept);
    for (const auto& [name, totals] : groups) {
      std::string key;
      if (name.empty()) {
        key = kBlankKeyText;
      } else {
        AppendValueAsUtf8(key, AsBytes(name));
      }
      summary.rows.push_back({std::move(key), totals});
    }
  }
  for (const SummaryRow& row : summary.rows) {
    summary.total.calls += row.totals.calls;
    summary.total.timed_calls += row.totals.timed_calls;
    summary.total.minutes += row.totals.minutes;
  }
  return summary;
}
