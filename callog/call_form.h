#pragma once
// The record form: its labels, and the fourteen fields in the order entry visits them,
// each with its prompt, place and the call value it edits.
#include <array>
#include <string_view>

#include "callog/store/call_record.h"

struct FormLabel {
  std::string_view text;
  int row;
  int column;
};

inline constexpr std::array<FormLabel, 14> kFormLabels = {{
    {"Caller: ", 3, 3},    {"Company: ", 3, 37}, {"By:        ", 3, 68}, {"Address: ", 4, 3},
    {"City: ", 5, 3},      {"State: ", 5, 29},   {"Country: ", 5, 47},   {"Zip: ", 5, 64},
    {"Phone/Fax: ", 6, 3}, {"Serial No: ", 6, 49}, {"Equipment: ", 7, 3}, {"Software: ", 8, 3},
    {"Problem: ", 9, 3},   {"Ok? ", 9, 72},
}};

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
inline constexpr std::array<FormFieldPlace, 13> kFormFields = {{
    {"Caller: ", 3, 3, kCallerField, 24},      {"Company: ", 3, 37, kCompanyField, 20},
    {"By: ", 3, 68, kOriginField, 7},          {"Address: ", 4, 3, kAddressField, 67},
    {"City: ", 5, 3, kCityField, 18},          {"State: ", 5, 29, kStateField, 9},
    {"Country: ", 5, 47, kCountryField, 6},    {"Zip: ", 5, 64, kZipField, 10},
    {"Phone/Fax: ", 6, 3, kPhoneField, 33},    {"Serial No: ", 6, 49, kSerialNoField, 19},
    {"Equipment: ", 7, 3, kHardwareField, 65}, {"Software: ", 8, 3, kSoftwareField, 66},
    {"Problem: ", 9, 3, kProblemField, 58},
}};
inline constexpr FormFieldPlace kOkField = {"Ok? ", 9, 72, kClosedField, 1};
constexpr int kClosedShownRow = 9;
constexpr int kClosedShownColumn = 76;

constexpr std::string_view ClosedText(bool closed) { return closed ? "YES" : "NO "; }
