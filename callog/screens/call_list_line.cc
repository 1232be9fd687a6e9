#include "callog/screens/call_list_line.h"

#include <string_view>

#include "callog/form/call_form.h"
#include "toolkit/right_aligned.h"

namespace {

// Where each value starts in the line and how many of its characters show. The record
// number takes eight columns: a table of ten million calls and more.
constexpr int kRecNoWidth = 8;
constexpr struct {
  CallFieldIndex field;
  std::string_view heading;
  int column;
  int width;
} kListColumns[] = {
    {kStartDateField, "Date", 9, 8},  {kStartTimeField, "Time", 18, 5},   {kOriginField, "By", 24, 7},
    {kCallerField, "Caller", 32, 15}, {kCompanyField, "Company", 48, 12}, {kProblemField, "Problem", 61, 12},
};
constexpr int kOkColumn = 74;

void Put(std::string& line, std::string_view text, int column, int width) {
  text = text.substr(0, static_cast<size_t>(width));
  line.replace(static_cast<size_t>(column), text.size(), text);
}

}  // namespace

std::string CallListLine(int32_t rec_no, const ListedValue& value) {
  std::string line(kListLineWidth, ' ');
  Put(line, RightAligned(rec_no, kRecNoWidth), 0, kRecNoWidth + 1);
  for (const auto& c : kListColumns) Put(line, value(c.field), c.column, c.width);
  Put(line, ClosedText(value(kClosedField) == "T"), kOkColumn, 3);
  return line.substr(0, kListLineWidth);
}

std::string CallListHeading() {
  std::string line(kListLineWidth, ' ');
  Put(line, "    Rec#", 0, kRecNoWidth);
  for (const auto& c : kListColumns) Put(line, c.heading, c.column, c.width);
  Put(line, "Ok?", kOkColumn, 3);
  return line;
}
