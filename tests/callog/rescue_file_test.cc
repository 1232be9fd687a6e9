// A rescue file brings its call back whole: every value (code page 437 letters, bytes
// the text layout cannot show), the memo byte for byte, the entry's start, and a
// revision's stored identity; a file that is not exactly what it was written as is
// refused with a reason, never read as a different call.
#include <gtest/gtest.h>

#include <algorithm>

#include "callog/rescue_file.h"
#include "callog/screens/report_layout.h"
#include "callog_fixture.h"

namespace callog_test {
namespace {

MemoBuffer Memo(std::string_view text) {
  MemoBuffer memo = EmptyMemo();
  std::copy(text.begin(), text.end(), memo.begin());
  memo[text.size()] = 26;
  memo[text.size() + 1] = 26;
  return memo;
}

std::string MemoText(const MemoBuffer& memo) {
  return std::string(memo.begin(), memo.begin() + MemoTextLength(memo, kMaxMemoText));
}

std::string Lines(int count) {
  std::string text;
  for (int line = 1; line <= count; ++line) {
    text += "line " + std::to_string(line) + " of the memo, \x84 and \x94";
    if (line < count) text += "\r\n";
  }
  return text;
}

CallEntry NewCallEntry() {
  CallEntry entry;
  entry.values = SampleCall();
  entry.values[kStopDateField] = "";
  entry.values[kStopTimeField] = "";
  entry.values[kElapseTimeField] = "";
  entry.start_day = 5180;
  entry.start_time = 9 * 3600 + 58 * 60 + 12;
  entry.form_field = 4;
  return entry;
}

struct RoundTripCase {
  std::string name;
  CallEntry entry;
  std::string memo;  // what comes back as the memo to store
};

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  {
    CallEntry entry = NewCallEntry();
    entry.values[kCallerField] = "Jos\x82 M\x81ller \x9A";  // José Müller Ü
    entry.values[kCityField] = "K\x94ln";
    entry.memo = Memo("Caf\x82 \x85 la cr\x8Ame\r\nna\x8Bve");
    cases.push_back({"CodePage437Letters", entry, "Caf\x82 \x85 la cr\x8Ame\r\nna\x8Bve"});
  }
  {
    CallEntry entry = NewCallEntry();
    entry.memo = EmptyMemo();
    entry.memo_state.fresh = true;  // the memo never opened
    cases.push_back({"EmptyMemoNeverOpened", entry, ""});
  }
  {
    CallEntry entry = NewCallEntry();
    entry.memo = Memo("stale");
    entry.memo_state.edited = true;  // the editor's text wins over the stored one
    std::fill(entry.memo_state.edit_buffer.begin(), entry.memo_state.edit_buffer.end(), 0);
    entry.memo_state.edit_buffer[0] = 26;
    cases.push_back({"EmptiedInTheEditor", entry, ""});
  }
  {
    CallEntry entry = NewCallEntry();
    entry.memo = Memo(Lines(14));
    cases.push_back({"FourteenLines", entry, Lines(14)});
  }
  {
    // Wider than the text file's 76 columns, a line end of its own, and blanks at the end.
    const std::string odd = std::string(120, 'w') + "\r\n\r\nlone\rcr and tab\there  ";
    CallEntry entry = NewCallEntry();
    entry.memo = Memo(odd);
    cases.push_back({"LinesTheTextLayoutCannotShow", entry, odd});
  }
  {
    CallEntry entry = NewCallEntry();
    entry.values[kCallerField] = "back\\slash \x01 and \x7F";
    entry.values[kCompanyField] = "  Acme  ";                // blanks kept at both ends
    entry.values[kProblemField] = "Ok? YES  Company: none";  // looks like the layout's own words
    entry.closed = true;
    entry.values[kClosedField] = "T";
    entry.memo = Memo("=== end ===\r\n=== dorven rescue 1 ===\r\nNETNAME X");  // the rescue lines' own words
    cases.push_back(
        {"ValuesAndMemoLookingLikeTheLayout", entry, "=== end ===\r\n=== dorven rescue 1 ===\r\nNETNAME X"});
  }
  {
    CallEntry entry = NewCallEntry();
    entry.values = SampleCall();
    entry.values[kMemoField] = "        12";
    RecordBuffer loaded(kCallRecordLength, ' ');
    for (size_t i = 0; i < loaded.size(); ++i) loaded[i] = static_cast<uint8_t>(i * 7);
    entry.revision = StoredIdentity{37, loaded, 3, 15 * 60};
    entry.report_rec_no = 37;
    entry.memo = Memo("revised memo");
    entry.memo_state.edited = true;
    std::copy_n(entry.memo.begin(), entry.memo.size(), entry.memo_state.edit_buffer.begin());
    cases.push_back({"Revision", entry, "revised memo"});
  }
  {
    CallEntry entry = NewCallEntry();
    entry.memo = Memo(std::string(kMaxMemoText, 'm'));
    cases.push_back({"FullMemo", entry, std::string(kMaxMemoText, 'm')});
  }
  return cases;
}

TEST(RescueFile, BringsTheCallBackWhole) {
  for (const RoundTripCase& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    const std::string text = RescueText(c.entry, "JOHN\x82SMITH");
    // A reader of the text file sees the call's lines first.
    EXPECT_EQ(text.rfind(ReportHead(c.entry.values, c.entry.report_rec_no, c.entry.closed, TextFileRule()), 0), 0u);
    const RescuedCall back = ReadRescueText(text);
    ASSERT_TRUE(back.entry.has_value()) << back.problem << "\n" << text;
    EXPECT_EQ(back.netname, "JOHN\x82SMITH");
    const CallEntry& entry = *back.entry;
    EXPECT_EQ(entry.values, c.entry.values);
    EXPECT_EQ(MemoText(entry.memo), c.memo);
    EXPECT_EQ(MemoTextLength(entry.memo), static_cast<int>(c.memo.size()));
    EXPECT_EQ(entry.memo[c.memo.size() + 1], 26);  // ended as the memo file takes it
    EXPECT_FALSE(entry.memo_state.fresh);
    EXPECT_EQ(entry.closed, c.entry.closed);
    EXPECT_EQ(entry.start_day, c.entry.start_day);
    EXPECT_EQ(entry.start_time, c.entry.start_time);
    EXPECT_EQ(entry.form_field, c.entry.form_field);
    EXPECT_EQ(entry.report_rec_no, c.entry.report_rec_no);
    ASSERT_EQ(entry.revision.has_value(), c.entry.revision.has_value());
    if (entry.revision) {
      EXPECT_EQ(entry.revision->rec_no, c.entry.revision->rec_no);
      EXPECT_EQ(entry.revision->loaded, c.entry.revision->loaded);
      EXPECT_EQ(entry.revision->memo_blocks, c.entry.revision->memo_blocks);
      EXPECT_EQ(entry.revision->prior_elapsed, c.entry.revision->prior_elapsed);
    }
    // Written again, the call gives the same file.
    EXPECT_EQ(RescueText(entry, back.netname), text);
  }
}

// One change to a written file each; every one is refused rather than read as another call.
TEST(RescueFile, RefusesAFileThatIsNotAsWritten) {
  CallEntry entry = NewCallEntry();
  entry.memo = Memo("the memo\r\nsecond line");
  const std::string text = RescueText(entry, "JOHNSMITH");
  auto replaced = [&text](std::string_view from, std::string_view to) {
    std::string changed = text;
    const size_t at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) changed.replace(at, from.size(), to);
    return changed;
  };
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"TheCallersLineEdited", replaced("Caller: J. SMITHSON", "Caller: J. SMITHSEN")},
      {"TheMemoEdited", replaced("the memo", "the memo, longer")},
      {"AValueEdited", replaced("CALLER J. SMITHSON", "CALLER J. SMITHSEN")},
      {"CutShort", text.substr(0, text.size() - 5)},
      {"NoRescueLines", text.substr(0, text.find("=== dorven rescue"))},
      {"ALineMissing", replaced("CLOSED 0\r\n", "")},
      {"AFieldOutOfRange", replaced("FIELD 4", "FIELD 16")},
      {"ANumberNotANumber", replaced("MEMO 21", "MEMO 2l")},
      {"ABadEscape", replaced("NETNAME JOHNSMITH", "NETNAME JOHN\\G1")},
      {"ARevisionWithoutItsRecord", replaced("REVISION none", "REVISION 12 1 0")},
      {"ARevisionOfOddHex", replaced("REVISION none", "REVISION 12 1 0 ABC")},
      {"SomethingAfterTheEnd", text + "more\r\n"},
      {"LineEndsTurnedToLineFeeds",
       [&text] {
         std::string lf;
         for (char c : text) {
           if (c != '\r') lf += c;
         }
         return lf;
       }()},
      {"Empty", ""},
  };
  ASSERT_TRUE(ReadRescueText(text).entry.has_value());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RescuedCall back = ReadRescueText(c.text);
    EXPECT_FALSE(back.entry.has_value());
    EXPECT_FALSE(back.problem.empty());
  }
}

}  // namespace
}  // namespace callog_test
