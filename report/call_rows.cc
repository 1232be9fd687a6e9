#include "report/call_rows.h"

#include <array>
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

namespace {

// `padded`: 16 bytes after the record may be read.
void PutCallRow(ReportOutput& out, const CallCodec& codec, std::span<const uint8_t> record,
                std::span<const uint8_t> memo, bool padded) {
  char* at = out.Room(ValuesRoom() + CsvFieldRoom(memo.size()));
  for (CallFieldIndex field : kLabelledFields) {
    if (field == kClosedField) {
      const std::string_view closed = IsClosedRecord(codec, record) ? "YES" : "NO";
      at = closed.copy(at, closed.size()) + at;
    } else {
      const std::span<const uint8_t> value = codec.FieldBytes(record, field);
      at = padded ? PutTrimmedCsvValue(at, value) : PutCsvValue(at, TrimmedValue(value), false);
    }
    *at++ = ',';
  }
  at = PutIsoDateTime(at, TextOf(codec.FieldBytes(record, kStartDateField)),
                      TextOf(codec.FieldBytes(record, kStartTimeField)));
  *at++ = ',';
  at = PutIsoDateTime(at, TextOf(codec.FieldBytes(record, kStopDateField)),
                      TextOf(codec.FieldBytes(record, kStopTimeField)));
  *at++ = ',';
  const int32_t elapsed = StoredElapsedMinutes(TextOf(codec.FieldBytes(record, kElapseTimeField)));
  if (elapsed >= 0) {
    const std::string minutes = std::to_string(elapsed);
    at = minutes.copy(at, minutes.size()) + at;
  }
  *at++ = ',';
  if (!memo.empty()) at = PutCsvMemo(at, memo);
  at = kCsvRecordEnd.copy(at, kCsvRecordEnd.size()) + at;
  out.Commit(at);
}

}  // namespace

void AppendCallRow(ReportOutput& out, const CallCodec& codec, std::span<const uint8_t> record,
                   std::span<const uint8_t> memo) {
  // The record copied with room after it, so that each value is scanned sixteen bytes
  // at a time to its end; a table with longer records than the call table's goes
  // without.
  if (record.size() > kCallRecordLength) return PutCallRow(out, codec, record, memo, false);
  std::array<uint8_t, kCallRecordLength + kValuePadding> padded;
  std::memcpy(padded.data(), record.data(), record.size());
  std::memset(padded.data() + record.size(), ' ', kValuePadding);
  PutCallRow(out, codec, std::span<const uint8_t>(padded.data(), record.size()), memo, true);
}
