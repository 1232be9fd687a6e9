/*
 * Tests one call record at a time against the filter, cheapest test first, and fills in its times
 * along the way. The day parsed last is kept between calls, so a run of records with the same
 * start date parses it once.
 */
#include "report/call_filter.h"

#include <cstring>
#include <string_view>

#include "report/stored_times.h"

namespace {
std::string_view TextOf(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
}  // namespace

bool IsClosedRecord(const CallCodec& codec, std::span<const uint8_t> record) {
  const std::span<const uint8_t> closed = codec.FieldBytes(record, kClosedField);
  return !closed.empty() && closed[0] == 'T';
}

FilterAnswer CallSelection::Select(std::span<const uint8_t> record, CallTimes& times) {
  // Comes before the date test, so a closed call with an unreadable date is not added to the
  // undated count.
  if (filter_.open_only && IsClosedRecord(codec_, record)) return FilterAnswer::kLeftOut;
  const std::span<const uint8_t> date = codec_.FieldBytes(record, kStartDateField);
  uint64_t date_text = 0;
  if (date.size() == sizeof date_text) std::memcpy(&date_text, date.data(), sizeof date_text);
  if (date.size() != sizeof date_text || date_text != last_date_text_) {
    last_day_ = StoredDay(TextOf(date));
    // The day just parsed has replaced the kept one, so a date of another width must also drop the
    // old text, or that text would next match the wrong day.
    last_date_text_ = date.size() == sizeof date_text ? date_text : ~uint64_t{0};
  }
  times.start_day = last_day_;
  if (filter_.HasDateRange()) {
    if (times.start_day < 0) {
      ++undated_left_out_;
      return FilterAnswer::kUndated;
    }
    // Both ends are inclusive: from 100 to 100 keeps day 100 alone.
    if (filter_.from_day >= 0 && times.start_day < filter_.from_day) return FilterAnswer::kLeftOut;
    if (filter_.to_day >= 0 && times.start_day > filter_.to_day) return FilterAnswer::kLeftOut;
  }
  times.elapsed_minutes = StoredElapsedMinutes(TextOf(codec_.FieldBytes(record, kElapseTimeField)));
  return FilterAnswer::kCounted;
}
