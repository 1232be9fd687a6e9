#include "report/call_summary.h"

#include <algorithm>

#include "report/call_scan.h"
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
bool NameBefore(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const uint8_t fa = PlainCapital(a[i]), fb = PlainCapital(b[i]);
    if (fa != fb) return fa < fb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

// The groups' places in the order NameBefore gives: a long summary by caller sorts many
// thousands of names. Each is compared by its first sixteen folded bytes, held in the
// array sorted as two big-endian words (zero-padded: a name before the longer names it
// begins), and only on a tie by NameBefore.
std::vector<uint32_t> NameOrder(const std::vector<NameGroup>& groups) {
  struct Place {
    uint64_t first = 0, second = 0;
    uint32_t group = 0;
  };
  std::vector<Place> places(groups.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    const std::span<const uint8_t> name = groups[g].name;
    Place& place = places[g];
    place.group = static_cast<uint32_t>(g);
    for (size_t i = 0; i < std::min<size_t>(name.size(), 16); ++i) {
      uint64_t& word = i < 8 ? place.first : place.second;
      word |= uint64_t{PlainCapital(name[i])} << (56 - 8 * (i % 8));
    }
  }
  std::sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    return NameBefore(groups[a.group].name, groups[b.group].name);
  });
  std::vector<uint32_t> order(groups.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = places[i].group;
  return order;
}

constexpr size_t kNamesAhead = 8;

bool IsDateGroup(GroupBy by) { return by == GroupBy::kDay || by == GroupBy::kWeek || by == GroupBy::kMonth; }

void AddTotals(GroupTotals& to, const GroupTotals& from) {
  to.calls += from.calls;
  to.timed_calls += from.timed_calls;
  to.minutes += from.minutes;
}

// The first of the days a stored "mm/dd/yy" can name, as the century pivot reads its
// year, and how many there are.
int32_t FirstStoredDay() { return DayNumber(1900 + kCenturyPivot, 1, 1); }
size_t StoredDays() { return static_cast<size_t>(DayNumber(2000 + kCenturyPivot, 1, 1) - FirstStoredDay()); }

}  // namespace

SummaryBuilder::SummaryBuilder(const CallCodec& codec, GroupBy by, CallFilter filter)
    : codec_(codec), by_(by), selection_(codec, filter), name_field_(NameField(by)), first_day_(FirstStoredDay()) {
  if (IsDateGroup(by)) days_.resize(StoredDays());
}

void SummaryBuilder::Add(std::span<const uint8_t> record) {
  CallTimes times;
  if (selection_.Select(record, times) != FilterAnswer::kCounted) return;
  if (!IsDateGroup(by_)) {
    const std::span<const uint8_t> name = codec_.FieldBytes(record, name_field_);
    if (!names_) names_.emplace(name.size());
    // Read a word at a time: past the field while the record goes on.
    const bool bytes_follow = static_cast<size_t>(name.data() - record.data()) + name.size() + 8 <= record.size();
    return names_->Add(name, bytes_follow, times.elapsed_minutes);
  }
  // A stored date reads only as a day of the hundred years.
  const auto slot = static_cast<size_t>(times.start_day - first_day_);
  if (times.start_day < 0 || slot >= days_.size()) return undated_.Add(times.elapsed_minutes);
  days_[slot].Add(times.elapsed_minutes);
}

void SummaryBuilder::AddRun(std::span<const uint8_t> records, size_t record_length) {
  for (size_t at = 0; at + record_length <= records.size(); at += record_length) {
    if (records[at] == CallScan::kLiveMark) Add(records.subspan(at, record_length));
  }
}

Summary SummaryBuilder::Finish() {
  Summary summary;
  summary.by = by_;
  summary.undated_left_out = selection_.UndatedLeftOut();
  if (IsDateGroup(by_)) {
    // Days in time order make their weeks and months one after another.
    int64_t last_group = -1;
    for (size_t slot = 0; slot < days_.size(); ++slot) {
      const GroupTotals& day = days_[slot];
      if (day.calls == 0) continue;
      const int64_t group = DateGroup(by_, first_day_ + static_cast<int32_t>(slot));
      if (group != last_group) {
        const size_t key_at = summary.key_text.size();
        summary.key_text += DateGroupText(by_, group);
        summary.EndRow(key_at, {});
      }
      last_group = group;
      AddTotals(summary.rows.back().totals, day);
    }
    // The calls without a date come last.
    if (undated_.calls > 0) {
      const size_t key_at = summary.key_text.size();
      summary.key_text += kNoDateKeyText;
      summary.EndRow(key_at, undated_);
    }
  } else {
    const std::vector<NameGroup> groups = names_ ? names_->Groups() : std::vector<NameGroup>();
    std::vector<NameGroup> sorted;
    sorted.reserve(groups.size());
    size_t name_bytes = kBlankKeyText.size();
    for (const uint32_t at : NameOrder(groups)) {
      sorted.push_back(groups[at]);
      name_bytes += groups[at].name.size();
    }
    summary.key_text.reserve(name_bytes);
    summary.rows.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
      // The names lie about the name table in its order: each asked of memory a few
      // rows before it is converted.
      if (i + kNamesAhead < sorted.size()) __builtin_prefetch(sorted[i + kNamesAhead].name.data());
      const NameGroup& group = sorted[i];
      const size_t key_at = summary.key_text.size();
      if (group.name.empty()) {
        summary.key_text += kBlankKeyText;
      } else {
        AppendValueAsUtf8(summary.key_text, group.name);
      }
      summary.EndRow(key_at, {group.calls, group.timed_calls, group.minutes});
    }
  }
  for (const SummaryRow& row : summary.rows) AddTotals(summary.total, row.totals);
  return summary;
}
