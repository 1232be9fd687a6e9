// Drawing the record form: its labels, the values of the call on it, and a stored call
// in full with its memo.
#include <string>

#include "callog/call_form.h"
#include "callog/call_log.h"
#include "toolkit/strings.h"

namespace {

// The call's own dates and times on row 2, shown while find or browse own the time line.
constexpr struct {
  CallFieldIndex field;
  int column;
} kTimeLineValues[] = {
    {kStartDateField, 10}, {kStartTimeField, 21}, {kStopDateField, 34}, {kStopTimeField, 45}, {kElapseTimeField, 57},
};

// Trailing blanks of these values do not come to the form; COUNTRY keeps them, and
// ORIGIN is trimmed when a stored call is shown.
constexpr CallFieldIndex kTrimmedFields[] = {
    kCallerField, kCompanyField,  kAddressField,  kCityField,     kStateField,   kZipField,
    kPhoneField,  kHardwareField, kSoftwareField, kSerialNoField, kProblemField,
};

}  // namespace

void CallLog::DrawCallLabels() {
  for (const FormLabel& label : kFormLabels) Tk.screen.WriteAt(label.text, label.row, label.column, State.HighAttr);
}

void CallLog::ShowCallValues() {
  Screen& screen = Tk.screen;
  const CallRecord& form = Store.FormRecord;
  if (State.FindMode || State.BrowseMode) {
    for (const auto& value : kTimeLineValues) screen.WriteAt(form[value.field], 2, value.column, State.NormalAttr);
  }
  for (const FormFieldPlace& place : kFormFields) {
    std::string_view value = form[place.value];
    screen.WriteAt(value.substr(0, place.length), place.row, place.ValueColumn(), State.NormalAttr);
  }
  screen.WriteAt(ClosedText(ClosedFlag), kClosedShownRow, kClosedShownColumn, State.NormalAttr);
}

void CallLog::ShowFoundRecord() {
  Store.FormRecord[kOriginField] = TrimRight(Store.FormRecord[kOriginField]);
  DrawCallLabels();
  ShowCallValues();
  ShowMemo();
}

void CallLog::TrimFormFields() {
  for (CallFieldIndex field : kTrimmedFields) Store.FormRecord[field] = TrimRight(Store.FormRecord[field]);
}
