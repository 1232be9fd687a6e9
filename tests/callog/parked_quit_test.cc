// ESC at the main menu while a call is parked asks whether to quit and lose it: Y ends
// the run, N or ENTER go back to the menu with the call still parked for T.
#include <gtest/gtest.h>

#include "find_browse_fixture.h"

namespace callog_test {
namespace {

const std::string kQuestion = " A call is parked! Quit and lose it? [N] ";
const std::string kMemoSeparator =
    "\xC6" + std::string(27, '\xCD') + "< MEMO FIELD >" + std::string(37, '\xCD') + "\xB5";

struct AnswerCase {
  std::string name;
  std::vector<uint16_t> answer;  // the keys given to the question
  bool quits;
};

class QuitWithACallParked : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(QuitWithACallParked, AsksFirst) {
  const AnswerCase& c = GetParam();
  DataDir dir;
  WatchedStation station(dir);
  station.program.Startup().ChooseColourScheme();
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  // Keys 0 to 3: a new call with caller P, ESC parks it, ESC at the menu asks.
  station.script.PushText("TP");
  station.script.PushKeys({kKeyEsc, kKeyEsc});
  for (uint16_t key : c.answer) station.script.PushKey(key);
  const size_t question_at = 4;
  const size_t back_at = question_at + c.answer.size();   // the menu's next key after no
  if (!c.quits) station.script.PushKeys({kKeyEsc, 'y'});  // asked again: the run ends
  station.program.MainLoop();
  EXPECT_TRUE(station.script.ScriptDone());

  ASSERT_GT(station.console.at_keys.size(), question_at);
  const platform::ScreenMemory& asked = station.console.at_keys[question_at];
  EXPECT_EQ(asked.RowText(10).substr(14, kQuestion.size()), kQuestion);
  EXPECT_EQ(asked.At(10, 15).attr, station.program.Scheme().high_attr);
  ASSERT_TRUE(station.program.Parked().has_value());  // not stored, and not lost while the station lives
  EXPECT_EQ(TrimRight(station.program.Parked()->values[kCallerField]), "P");
  if (c.quits) {
    EXPECT_EQ(station.console.at_keys.size(), back_at);  // no key after the answer
    EXPECT_TRUE(ReadCalls(dir).empty());
    station.program.Startup().CloseCallFiles();
    return;
  }
  // Back at the menu: the notice of the parked call, and the border the question covered.
  ASSERT_GT(station.console.at_keys.size(), back_at);
  const platform::ScreenMemory& back = station.console.at_keys[back_at];
  EXPECT_EQ(back.RowText(5).substr(20, 36), "You have ESCAPED from a record edit.");
  EXPECT_EQ(back.RowText(10), kMemoSeparator);

  // T resumes the parked call (a new one would start three minutes later).
  station.script.PushClockStep(std::chrono::minutes(3));
  station.script.PushKeys({'T', kKeyCtrlEnter, kKeyEsc});
  station.program.MainLoop();
  station.program.Startup().CloseCallFiles();
  EXPECT_TRUE(station.script.ScriptDone());
  EXPECT_FALSE(station.program.Parked().has_value());
  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "P");
  EXPECT_EQ(calls[0].values[kStartTimeField], "11:00");
  EXPECT_EQ(calls[0].values[kStopTimeField], "11:03");
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitWithACallParked,
                         ::testing::Values(AnswerCase{"SmallYQuits", {'y'}, true},
                                           AnswerCase{"CapitalYQuits", {'Y'}, true},
                                           AnswerCase{"SmallNStays", {'n'}, false},
                                           AnswerCase{"CapitalNStays", {'N'}, false},
                                           AnswerCase{"EnterStays", {kKeyEnter}, false},
                                           AnswerCase{"OtherKeysAskAgain", {'x', kKeyEsc, kKeyF1, 'n'}, false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace callog_test
