// The record counters on the top border of the main screen: where they stand, how wide
// numbers take more of the border, and that the frame comes back under shorter ones.
#include <gtest/gtest.h>

#include <utility>

#include "screen/screen_routines.h"
#include "find_browse_fixture.h"

namespace callog_test {
namespace {

struct CounterCase {
  std::string name;
  std::vector<std::pair<int32_t, int32_t>> shown;  // total and read, shown in turn
  std::string total;                               // what the border holds after the last
  std::string read;
};

class RecordCounters : public ::testing::TestWithParam<CounterCase> {};

TEST_P(RecordCounters, StandOnTheFrameLineBesideTheTitle) {
  const CounterCase& c = GetParam();
  DataDir dir;
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0));
  station.Open();
  station.program.Startup().ChooseColourScheme();
  station.Key(kKeyEsc);
  station.program.MainLoop();  // the main screen with its frame
  station.Close();
  ScreenRoutines routines(station.toolkit, station.program.Scheme());
  for (const auto& [total, read] : c.shown) routines.ShowRecordCounters(total, read);
  EXPECT_EQ(MemoryRow(station, 1), TopBorderWithCounters(c.total, c.read));
  const platform::ScreenMemory& screen = station.toolkit.screen.Memory();
  EXPECT_EQ(screen.At(1, 29).attr, station.program.Scheme().box_attr);  // the title is left alone
  EXPECT_EQ(screen.At(1, 52).attr, station.program.Scheme().box_attr);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, RecordCounters,
    ::testing::Values(
        CounterCase{"FourColumnsEach", {{123, 7}}, "TotalRec# 123", "ReadRec#   7"},
        CounterCase{"ShorterAfterWider", {{999999, 999999}, {999999, 1}}, "TotalRec#999999", "ReadRec#   1"},
        CounterCase{"FewerRecordsAfterMore", {{1234567, 1234567}, {12, 3}}, "TotalRec#  12", "ReadRec#   3"},
        CounterCase{"SevenDigits", {{1234567, 1234567}}, "TotalRec#1234567", "ReadRec#1234567"}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return info.param.name; });

// A store raises the count on the title at once, and the title names the call stored:
// the counters of the browse before it do not stand on.
TEST(RecordCountersAfterAStore, FollowTheStore) {
  DataDir dir;
  StoreNumberedCalls(dir, 3);
  WatchedStation station(dir);
  station.script.PushKey('b');  // browse: TotalRec# 3
  station.script.PushKeys({kKeyEsc, 't'});
  for (char c : std::string("NEW CALLER")) station.script.PushKey(static_cast<uint8_t>(c));
  station.script.PushKeys({kKeyCtrlEnter, kKeyEsc});
  EXPECT_EQ(station.program.Start(), 0);
  EXPECT_TRUE(station.script.ScriptDone());
  ASSERT_FALSE(station.console.at_keys.empty());
  const std::string title = station.console.at_keys.back().RowText(1);  // at the ESC that ends
  EXPECT_NE(title.find("TotalRec#   4"), std::string::npos) << title;
  EXPECT_NE(title.find("ReadRec#   4"), std::string::npos) << title;
}

}  // namespace
}  // namespace callog_test
