#include "report/call_rows.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "calls/call_table_layout.h"
#include "report/call_filter.h"
#include "report/csv_field.h"
#include "report/csv_text.h"
#include "report/stored_times.h"
#include "report/utf8_text.h"
#include "screen/form_labels.h"

namespace {

// The form's labels in the order the form draws them, each with the field it shows;
// the Ok? label (the last) shows CLOSED as YES or NO.
constexpr CallFieldIndex kLabelledFields[] = {
    kCallerField, kCompanyField, kOriginField,   kAddressField,  kCityField,     kStateField,   kCountryField,
    kZipField,    kPhoneField,   kSerialNoField, kHardwareField, kSoftwareField, kProblemField, kClosedField,
};
static_assert(std::size(kLabelledFields) == kFormLabels.size());
// The time line's labels and the memo window's, after the form's.
constexpr std::string_view kTimeColumns[] = {"Start", "Stop", "ET", "Memo"};

constexpr size_t kIsoDateTimeLength = 16;
constexpr size_t kMinutesLength = 4;  // 99:59 is 5999 minutes

std::string_view TextOf(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

constexpr size_t ValuesRoom() {
  size_t room = 0;
  for (const CallField& field : kCallFields) room += CsvFieldRoom(field.width) + 1;
  return room + 2 * kIsoDateTimeLength + kMinutesLength + 8;
}

}  // namespace

std::string CallRowsHeader() {
  std::string text;
  for (const auto& label : kFormLabels) {
    std::string_view name = label.text;
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.remove_suffix(1);
    AppendCsvField(text, name);
    text.push_back(',');
  }
  for (std::string_view name : kTimeColumns) {
    AppendCsvField(text, name);
    text.push_back(',');
  }
  text.pop_back();  // the last field's comma
  text += kCsvRecordEnd;
  return text;
}

char* CallRows::PutDateTime(char* at, std::span<const uint8_t> date, std::span<const uint8_t> time) {
  if (date.size() != sizeof last_date_) return PutIsoDateTime(at, TextOf(date), TextOf(time));
  const int32_t minutes = StoredClockMinutes(TextOf(time));
  if (minutes < 0) return at;
  uint64_t stored = 0;
  std::memcpy(&stored, date.data(), sizeof stored);
  if (stored != last_date_) {
    last_date_ = stored;
    last_date_read_ = PutIsoDate(last_iso_date_, TextOf(date)) != last_iso_date_;
  }
  if (!last_date_read_) return at;
  std::memcpy(at, last_iso_date_, sizeof last_iso_date_);
  return PutIsoTimeOfDay(at + sizeof last_iso_date_, minutes);
}

// `padded`: 16 bytes after the record may be read.
char* CallRows::PutRow(char* at, std::span<const uint8_t> record, bool padded, std::span<const uint8_t> memo) {
  for (CallFieldIndex field : kLabelledFields) {
    if (field == kClosedField) {
      const std::string_view closed = IsClosedRecord(codec_, record) ? "YES" : "NO";
      at = closed.copy(at, closed.size()) + at;
    } else {
      const std::span<const uint8_t> value = codec_.FieldBytes(record, field);
      at = padded ? PutTrimmedCsvValue(at, value) : PutCsvValue(at, TrimmedValue(value), false);
    }
    *at++ = ',';
  }
  at = PutDateTime(at, codec_.FieldBytes(record, kStartDateField), codec_.FieldBytes(record, kStartTimeField));
  *at++ = ',';
  at = PutDateTime(at, codec_.FieldBytes(record, kStopDateField), codec_.FieldBytes(record, kStopTimeField));
  *at++ = ',';
  const int32_t elapsed = StoredElapsedMinutes(TextOf(codec_.FieldBytes(record, kElapseTimeField)));
  if (elapsed >= 0) at = std::to_chars(at, at + kMinutesLength, elapsed).ptr;
  *at++ = ',';
  if (!memo.empty()) at = PutCsvMemo(at, memo);
  return kCsvRecordEnd.copy(at, kCsvRecordEnd.size()) + at;
}

void CallRows::Append(ReportOutput& out, std::span<const uint8_t> record, bool bytes_follow,
                      std::span<const uint8_t> memo) {
  char* const at = out.Room(ValuesRoom() + CsvFieldRoom(memo.size()));
  // Each value is scanned sixteen bytes at a time to its end: a record without bytes
  // after it is copied with room after it first. A table with longer records than the
  // call table's goes without.
  if (bytes_follow) return out.Commit(PutRow(at, record, true, memo));
  if (record.size() > kCallRecordLength) return out.Commit(PutRow(at, record, false, memo));
  std::array<uint8_t, kCallRecordLength + kValuePadding> padded;
  std::memcpy(padded.data(), record.data(), record.size());
  std::memset(padded.data() + record.size(), ' ', kValuePadding);
  out.Commit(PutRow(at, std::span<const uint8_t>(padded.data(), record.size()), true, memo));
}
