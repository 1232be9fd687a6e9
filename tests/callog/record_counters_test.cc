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

}  // namespace
}  // namespace callog_test
