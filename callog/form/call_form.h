#pragma once
// The record form: its labels, and the fourteen fields in the order entry visits them,
// each with its prompt, place and the call value it edits.
#include <array>
#include <string_view>

#include "calls/call_record.h"
#include "screen/colour_scheme.h"
#include "screen/form_labels.h"
#include "calls/memo_buffer.h"
#include "toolkit/screen.h"

struct FormFieldPlace {
  std::string_view prompt;
  int row;
  int column;  // of the prompt; the value starts right after it
  CallFieldIndex value;
  int length;  // EditLine's maximum length
  int ValueColumn() const { return column + static_cast<int>(prompt.size()); }
};

constexpr int kCallerFormField = 1;
constexpr int kOkFormField = 14;
constexpr int kMemoFormField = 15;

// Form fields 1 to 13 edit a call value; 14 is the Ok? answer, shown from ClosedFlag.
// clang-format off
inline constexpr std::array<FormFieldPlace, 13> kFormFields = {{
    {"Caller: ", 3, 3, kCallerField, 24},      {"Company: ", 3, 37, kCompanyField, 20},
    {"By: ", 3, 68, kOriginField, 7},          {"Address: ", 4, 3, kAddressField, 67},
    {"City: ", 5, 3, kCityField, 18},          {"State: ", 5, 29, kStateField, 9},
    {"Country: ", 5, 47, kCountryField, 6},    {"Zip: ", 5, 64, kZipField, 10},
    {"Phone/Fax: ", 6, 3, kPhoneField, 33},    {"Serial No: ", 6, 49, kSerialNoField, 19},
    {"Equipment: ", 7, 3, kHardwareField, 65}, {"Software: ", 8, 3, kSoftwareField, 66},
    {"Problem: ", 9, 3, kProblemField, 58},
}};
// clang-format on
inline constexpr FormFieldPlace kOkField = {"Ok? ", 9, 72, kClosedField, 1};
constexpr int kClosedShownRow = 9;
constexpr int kClosedShownColumn = 76;

// The memo window: 11 lines of up to 76 characters from row 11, column 3. A memo that
// goes on below it has a mark in column 79 of its last row (↓ in code page 437); the
// memo viewer marks the lines above it likewise (↑) on the first row.
constexpr int kMemoWindowFirstRow = 11;
constexpr int kMemoWindowRows = 11;
constexpr int kMemoWindowColumn = 3;
constexpr int kMemoMarkColumn = 79;
constexpr char kMemoMoreBelow = '\x19';
constexpr char kMemoMoreAbove = '\x18';

constexpr std::string_view ClosedText(bool closed) { return closed ? "YES" : "NO "; }

// The call values that come to the form without their trailing blanks (COUNTRY keeps
// them; ORIGIN is trimmed when a stored call is shown).
void TrimFormFields(CallRecord& values);
// "T" in CLOSED marks a closed call.
bool IsClosedCall(const CallRecord& values);

// Draws the form and a call on it.
class CallFormView {
 public:
  CallFormView(Screen& screen, const ColourScheme& scheme) : screen_(screen), scheme_(scheme) {}

  void DrawLabels();
  // The values at their places in NormalAttr and "YES" or "NO " after "Ok?"; with
  // `time_line` (a stored call shown by find or browse) first its dates and times on row 2.
  void ShowValues(const CallRecord& values, bool closed, bool time_line);
  // Browse: the value areas blanked before another record is drawn.
  void BlankValues();
  // The memo window, rows 11-21, blanked first, then one memo line a row.
  void ShowMemo(const MemoBuffer& memo);
  // The same with the mark of a memo that goes on below the window (find and browse,
  // where Ctrl-P reads the rest).
  void ShowMemoMarked(const MemoBuffer& memo);
  // The editor's text one row lower, rows 12-21, not blanked first (entry shows it on
  // a cleared body).
  void ShowEditedMemo(const MemoBuffer& memo);

 private:
  void BlankMemoWindow();
  // True when a line after the last one written holds text.
  bool WriteMemoLines(const MemoBuffer& memo, int first_row, int rows);

  Screen& screen_;
  const ColourScheme& scheme_;
};
