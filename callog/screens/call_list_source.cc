#include "callog/screens/call_list_source.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/records.h"

namespace {

// The first run of a collect: the rows asked for and a few more, for the deleted and
// closed calls among them; each further run twice as long, up to the longest.
constexpr int32_t kRunSlack = 14;
constexpr int32_t kLongestRun = 1024;
// Runs read before a scan counts as long: from then on it shows how far it got and may
// be stopped. A page's own reads stay well below, so keys typed ahead are kept.
constexpr int kQuietRuns = 4;

ListedValue ValuesOf(const CallRecord& values) {
  return [&values](CallFieldIndex field) { return std::string_view(values[field]); };
}

}  // namespace

ListRow RowOf(int64_t key, int32_t rec_no, const ListedValue& value) {
  return ListRow{key, rec_no, CallListLine(rec_no, value), std::string(value(kProblemField))};
}

void TableListSource::Collect(std::optional<int64_t> from, int direction, int count, std::vector<ListRow>& out) {
  out.clear();
  const int32_t total = store_.RecordCount();
  int64_t at = from ? *from + direction : (direction > 0 ? 1 : total);
  if (count <= 0 || at < 1 || at > total) return;
  if (!store_.Codec().DecodesEveryRecord()) return CollectOneByOne(at, direction, count, out);
  const CallCodec& codec = store_.Codec();
  int32_t run_records = count + kRunSlack;
  for (int runs = 1; static_cast<int>(out.size()) < count && at >= 1 && at <= total; ++runs) {
    const int64_t far =
        direction > 0 ? std::min<int64_t>(total, at + run_records - 1) : std::max<int64_t>(1, at - run_records + 1);
    const auto first = static_cast<int32_t>(std::min(at, far));
    const auto last = static_cast<int32_t>(std::max(at, far));
    store_.LoadRun(first, last - first + 1, run_);
    if (run_.failure) {
      failure_ = run_.failure;
      return;
    }
    for (; at >= first && at <= last && static_cast<int>(out.size()) < count; at += direction) {
      const auto rec_no = static_cast<int32_t>(at);
      const std::span<const uint8_t> record = run_.Record(rec_no);
      if (DeletedState(record[0]) != 0) continue;  // deleted, or a byte that marks neither
      if (open_only_ && codec.FieldBytes(record, kClosedField)[0] == 'T') continue;
      // A live record of a table whose every field lies inside it: its values are its bytes.
      out.push_back(RowOf(rec_no, rec_no, [&codec, record](CallFieldIndex field) {
        const std::span<const uint8_t> bytes = codec.FieldBytes(record, field);
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      }));
    }
    run_records = std::min(kLongestRun, run_records * 2);
    if (runs >= kQuietRuns && progress_ && !progress_(static_cast<int32_t>(at - direction))) return;
  }
}

void TableListSource::CollectOneByOne(int64_t at, int direction, int count, std::vector<ListRow>& out) {
  for (int64_t examined = 1; static_cast<int>(out.size()) < count && at >= 1 && at <= store_.RecordCount();
       at += direction, ++examined) {
    const auto rec_no = static_cast<int32_t>(at);
    store_.LoadInto(rec_no, call_);
    if (call_.failure && !failure_) failure_ = call_.failure;
    if (Listed(call_)) out.push_back(RowOf(rec_no, rec_no, ValuesOf(call_.values)));
    if (examined % kLongestRun == 0 && progress_ && !progress_(rec_no)) return;
  }
}

std::optional<StepFailure> TableListSource::TakeFailure() { return std::exchange(failure_, std::nullopt); }

void FoundListSource::Collect(std::optional<int64_t> from, int direction, int count, std::vector<ListRow>& out) {
  out.clear();
  const auto size = static_cast<int64_t>(rec_nos_.size());
  int64_t examined = 0;
  for (int64_t at = from ? *from + direction : (direction > 0 ? 0 : size - 1);
       at >= 0 && at < size && static_cast<int>(out.size()) < count; at += direction) {
    const int32_t rec_no = rec_nos_[static_cast<size_t>(at)];
    store_.LoadInto(rec_no, call_);
    if (call_.failure && !failure_) failure_ = call_.failure;
    if (Listed(call_)) out.push_back(RowOf(at, rec_no, ValuesOf(call_.values)));
    if (++examined % kLongestRun == 0 && progress_ && !progress_(rec_no)) return;
  }
}

std::optional<StepFailure> FoundListSource::TakeFailure() { return std::exchange(failure_, std::nullopt); }

int64_t FoundListSource::KeyOf(int32_t rec_no) const {
  // Newest first: the first place whose call is not newer than `rec_no`.
  const auto at = std::lower_bound(rec_nos_.begin(), rec_nos_.end(), rec_no, std::greater<>());
  return at - rec_nos_.begin();
}
