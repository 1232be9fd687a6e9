/*
 * Paints the call form: its labels, one call's values and a window of its memo. Places come from
 * the tables here and in the header, and no call data is kept between draws. Values are not padded
 * to their field's width, so BlankValues has to run before another call is drawn over them. The
 * memo methods share one routine that walks the text through MemoLines; two of them blank the
 * window first.
 */
#include "callog/form/call_form.h"

#include <string>

#include "callog/form/memo_lines.h"
#include "toolkit/strings.h"

namespace {

// The call's own dates and times on row 2.
constexpr struct {
  CallFieldIndex field;
  int column;
} kTimeLineValues[] = {
    {kStartDateField, 10}, {kStartTimeField, 21}, {kStopDateField, 34}, {kStopTimeField, 45}, {kElapseTimeField, 57},
};

constexpr CallFieldIndex kTrimmedFields[] = {
    kCallerField, kCompanyField,  kAddressField,  kCityField,     kStateField,   kZipField,
    kPhoneField,  kHardwareField, kSoftwareField, kSerialNoField, kProblemField,
};

constexpr std::string_view kBlanks = "                                                                                ";
// substr would silently give fewer blanks if the string were shorter than an area; the widest
// takes 68.
static_assert(kBlanks.size() == 80);

// The value areas of the form as browse blanks them.
constexpr struct {
  int row;
  int column;
  std::string_view text;
} kBlankedValues[] = {
    {2, 10, "  /  /  "},
    {2, 21, "  :  "},
    {2, 34, "  /  /  "},
    {2, 45, "  :  "},
    {2, 57, "  :  "},
    {3, 11, kBlanks.substr(0, 24)},
    {3, 46, kBlanks.substr(0, 20)},
    {3, 72, kBlanks.substr(0, 7)},
    {4, 11, kBlanks.substr(0, 68)},
    {5, 9, kBlanks.substr(0, 18)},
    {5, 36, kBlanks.substr(0, 9)},
    {5, 56, kBlanks.substr(0, 6)},
    {5, 69, kBlanks.substr(0, 10)},
    {6, 14, kBlanks.substr(0, 33)},
    {6, 60, kBlanks.substr(0, 19)},
    {7, 14, kBlanks.substr(0, 65)},
    {8, 13, kBlanks.substr(0, 66)},
    {9, 12, kBlanks.substr(0, 59)},
    {9, 76, kBlanks.substr(0, 3)},
};

constexpr int kMemoFirstRow = kMemoWindowFirstRow;
constexpr int kMemoRows = kMemoWindowRows;
constexpr int kEditedMemoFirstRow = 12;
// Starting one row lower with one line fewer still ends on row 21, the window's last.
constexpr int kEditedMemoRows = 10;
constexpr int kMemoColumn = kMemoWindowColumn;

}  // namespace

void TrimFormFields(CallRecord& values) {
  for (CallFieldIndex field : kTrimmedFields) values[field] = TrimRight(values[field]);
}

bool IsClosedCall(const CallRecord& values) { return values[kClosedField] == "T"; }

void CallFormView::DrawLabels() {
  for (const FormLabel& label : kFormLabels) screen_.WriteAt(label.text, label.row, label.column, scheme_.high_attr);
}

void CallFormView::ShowValues(const CallRecord& values, bool closed, bool time_line) {
  if (time_line) {
    for (const auto& value : kTimeLineValues)
      screen_.WriteAt(values[value.field], 2, value.column, scheme_.normal_attr);
  }
  // Cutting to the field's length keeps a value off the next prompt: Caller's starts at 3 + 8 = 11
  // and ends by column 34, before Company at 37.
  for (const FormFieldPlace& place : kFormFields) {
    std::string_view value = values[place.value];
    screen_.WriteAt(value.substr(0, place.length), place.row, place.ValueColumn(), scheme_.normal_attr);
  }
  screen_.WriteAt(ClosedText(closed), kClosedShownRow, kClosedShownColumn, scheme_.normal_attr);
}

void CallFormView::BlankValues() {
  for (const auto& area : kBlankedValues) screen_.WriteAt(area.text, area.row, area.column, scheme_.normal_attr);
}

void CallFormView::BlankMemoWindow() {
  // From column 2 these reach column 79, so an old mark is wiped too while the frame in columns 1
  // and 80 stays.
  const std::string blank_line(78, ' ');
  for (int row = kMemoFirstRow; row < kMemoFirstRow + kMemoRows; ++row) {
    screen_.WriteAt(blank_line, row, 2, scheme_.normal_attr);
  }
}

void CallFormView::ShowMemo(const MemoBuffer& memo) {
  BlankMemoWindow();
  (void)WriteMemoLines(memo, kMemoFirstRow, kMemoRows);
}

void CallFormView::ShowMemoMarked(const MemoBuffer& memo) {
  BlankMemoWindow();
  // Text ends by column 78 (3 + 76 - 1), so the mark in column 79 covers none of it.
  if (WriteMemoLines(memo, kMemoFirstRow, kMemoRows)) {
    screen_.WriteAt(std::string(1, kMemoMoreBelow), kMemoFirstRow + kMemoRows - 1, kMemoMarkColumn,
                    scheme_.normal_attr);
  }
}

void CallFormView::ShowEditedMemo(const MemoBuffer& memo) {
  (void)WriteMemoLines(memo, kEditedMemoFirstRow, kEditedMemoRows);
}

bool CallFormView::WriteMemoLines(const MemoBuffer& memo, int first_row, int rows) {
  MemoLines lines(memo);
  for (int line = 0; line < rows && !lines.Ended(); ++line) {
    screen_.WriteAt(lines.Next(), first_row + line, kMemoColumn, scheme_.normal_attr);
  }
  // Reads on to the end of the memo, so it must come after the writing. After 11 written lines, a
  // 12th with text gives true, trailing blank lines false.
  return lines.TextFollows();
}
