#include "report/call_rows.h"

#include <string_view>

#include "report/call_filter.h"
#include "report/csv_field.h"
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

std::string_view TextOf(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A date field and a time field as one ISO 8601 date and time; empty when either
// cannot be read.
std::string DateTimeOf(const CallCodec& codec, std::span<const uint8_t> record, CallFieldIndex date,
                       CallFieldIndex time) {
  const int32_t day = StoredDay(TextOf(codec.FieldBytes(record, date)));
  const int32_t minutes = StoredClockMinutes(TextOf(codec.FieldBytes(record, time)));
  return day < 0 || minutes < 0 ? std::string() : IsoDateTimeText(day, minutes);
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
  text.back() = '\r';  // the last field's comma
  text.push_back('\n');
  return text;
}

void CallRowWriter::AppendText(std::string& out) { AppendCsvField(out, text_); }

void CallRowWriter::Append(std::string& out, std::span<const uint8_t> record, std::span<const uint8_t> memo) {
  for (CallFieldIndex field : kLabelledFields) {
    text_.clear();
    if (field == kClosedField) {
      text_ = IsClosedRecord(codec_, record) ? "YES" : "NO";
    } else {
      AppendValueAsUtf8(text_, TrimmedValue(codec_.FieldBytes(record, field)));
    }
    AppendText(out);
    out.push_back(',');
  }
  text_ = DateTimeOf(codec_, record, kStartDateField, kStartTimeField);
  AppendText(out);
  out.push_back(',');
  text_ = DateTimeOf(codec_, record, kStopDateField, kStopTimeField);
  AppendText(out);
  out.push_back(',');
  const int32_t elapsed = StoredElapsedMinutes(TextOf(codec_.FieldBytes(record, kElapseTimeField)));
  if (elapsed >= 0) out += std::to_string(elapsed);
  out.push_back(',');
  text_.clear();
  AppendMemoAsUtf8(text_, memo);
  AppendText(out);
  out += kCsvRecordEnd;
}
