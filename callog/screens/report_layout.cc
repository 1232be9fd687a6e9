/*
 * Lays out the text of a call report, for paper and file alike. ReportHead writes the labelled
 * fields and ends with the rule its caller passes in; AppendMemoLines then adds the memo to the
 * same string, so it has to be called second.
 */
#include "callog/screens/report_layout.h"

#include <initializer_list>

#include "callog/form/call_form.h"
#include "callog/form/memo_lines.h"
#include "toolkit/right_aligned.h"

namespace {

constexpr int kPaperRuleHyphens = 40;
constexpr int kTextFileRuleHyphens = 76;

}  // namespace

std::string PaperRule() {
  // Starting with a lone hyphen and adding 39 pairs gives 40 hyphens in 79 characters, with no
  // space at the end.
  std::string rule = "-";
  for (int i = 1; i < kPaperRuleHyphens; ++i) rule += " -";
  return rule;
}

std::string TextFileRule() { return std::string(kTextFileRuleHyphens, '-'); }

std::string ReportHead(const CallRecord& call, int32_t rec_no, bool closed, std::string_view rule) {
  std::string head;
  // The pieces are views, some of them of temporary strings; they are copied into `head` before
  // the calling statement ends and must not be kept longer.
  auto line = [&head](std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) head += piece;
    head += kReportLineEnd;
  };
  // A call not yet stored has no number.
  line({"Record Number: ", rec_no > 0 ? RightAligned(rec_no, 4) : std::string(4, ' ')});
  line({"Start: ", call[kStartDateField], "   ", call[kStartTimeField], "  Stop: ", call[kStopDateField], "   ",
        call[kStopTimeField], "  ET: ", call[kElapseTimeField]});
  line({"Caller: ", call[kCallerField], "  Company: ", call[kCompanyField], "  By: ", call[kOriginField]});
  line({"Address: ", call[kAddressField]});
  line({"City: ", call[kCityField], "  State: ", call[kStateField], "  Country: ", call[kCountryField],
        "  Zip: ", call[kZipField]});
  line({"Phone/Fax: ", call[kPhoneField], "  Serial No: ", call[kSerialNoField]});
  line({"Equipment: ", call[kHardwareField]});
  line({"Software: ", call[kSoftwareField]});
  line({"Problem: ", call[kProblemField], "  Ok? ", ClosedText(closed)});
  line({rule});
  return head;
}

void AppendMemoLines(const MemoBuffer& memo, std::string& report) {
  MemoLines lines(memo);
  // The test comes after the first line, so even an empty memo adds one line end below the rule.
  do {
    report += lines.Next();
    report += kReportLineEnd;
  } while (!lines.Ended());
}
