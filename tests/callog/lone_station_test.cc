// A station without /N takes no lock around its stores, so it starts only alone on the
// call files: it holds the presence byte exclusively, and a station of either kind
// beside it, or the packer, keeps the other out before anything is drawn or written.
#include <gtest/gtest.h>

#include "calls/station_lock.h"
#include "find_browse_fixture.h"

namespace callog_test {
namespace {

struct PairCase {
  std::string name;
  std::string running;   // the option of the station that runs first; "pack" for the packer
  std::string starting;  // the option of the station that starts next
  std::string refusal;   // after "DIR/D3.DBF: "; empty when it starts
  std::string box;
  friend void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }
};

class StationBesideAnother : public ::testing::TestWithParam<PairCase> {};

std::vector<std::string> Parameters(const std::string& option) {
  return option.empty() ? std::vector<std::string>{} : std::vector<std::string>{option};
}

TEST_P(StationBesideAnother, StartsOnlyWhereItMayAndWritesNothingWhenRefused) {
  const PairCase& c = GetParam();
  DataDir dir;
  StationLock packer;
  Station running(dir.path(), Day(1994, 3, 7), At(9, 0), {}, Parameters(c.running == "pack" ? "" : c.running));
  if (c.running == "pack") {
    ASSERT_TRUE(packer.TryExclusive(dir.Dbf()));
  } else {
    ASSERT_TRUE(running.program.Startup().HoldStation());
  }
  const std::string table_before = ReadBytes(dir.Dbf());
  const std::string memo_before = ReadBytes(dir.Dbt());

  Station starting(dir.path(), Day(1994, 3, 7), At(9, 0), {{"NETNAME", "BOB"}}, Parameters(c.starting));
  starting.Type("T");
  starting.Type("Bob's caller");
  starting.Key(kKeyCtrlEnter);
  starting.Key(kKeyEsc);
  if (c.refusal.empty()) {
    EXPECT_EQ(starting.program.Start(), 0);
    EXPECT_EQ(ReadCalls(dir).size(), 1u);
    return;
  }
  starting.ExpectScriptToRunOut("refused before the main menu");
  EXPECT_EQ(starting.program.Start(), 1);
  EXPECT_EQ(starting.program.StartFailure(), dir.Dbf() + ": " + c.refusal);
  EXPECT_EQ(starting.program.Store().Table(), nullptr) << "the call files were never opened";
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "D3.STN")) << "nor the stations file";
  EXPECT_EQ(ReadBytes(dir.Dbf()), table_before);
  EXPECT_EQ(ReadBytes(dir.Dbt()), memo_before);

  // The box, which the end of the run took away with the screen.
  Station shown(dir.path(), Day(1994, 3, 7), At(9, 0), {}, Parameters(c.starting));
  EXPECT_FALSE(shown.program.Startup().HoldStation());
  const platform::ScreenMemory screen = test_support::LastErrorBoxFrame(shown.console.PausedFrames());
  EXPECT_EQ(screen.RowText(15).substr(26, 12), " Error # 33.");
  EXPECT_EQ(screen.RowText(17).substr(20, c.box.size()), c.box);
}

const std::string kStartWithN = "another station uses these files; start every station with /N";
const std::string kWithoutN = "a station uses these files without /N";
const std::string kPacking = "in use by the memo packer";

INSTANTIATE_TEST_SUITE_P(
    Pairs, StationBesideAnother,
    ::testing::Values(PairCase{"TwoWithoutN", "", "", kStartWithN, "Files in use by another station: start with /N"},
                      PairCase{"WithoutNBesideN", "/N", "", kStartWithN,
                               "Files in use by another station: start with /N"},
                      PairCase{"NBesideWithoutN", "", "/N", kWithoutN, "Files in use by a station without /N"},
                      PairCase{"WithoutNWhilePacking", "pack", "", kPacking, "Files in use by the memo packer"},
                      PairCase{"NWhilePacking", "pack", "/N", kPacking, "Files in use by the memo packer"},
                      PairCase{"TwoWithN", "/N", "/N", "", ""}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST(LoneStation, KeepsThePackerOutAndLetsTheNextStationInOnceItEnds) {
  DataDir dir;
  Station alone(dir.path(), Day(1994, 3, 7), At(9, 0));
  ASSERT_TRUE(alone.program.Startup().HoldStation());
  StationLock packer;
  EXPECT_FALSE(packer.TryExclusive(dir.Dbf()));
  EXPECT_TRUE(packer.HeldElsewhere());
  alone.program.Presence().Lock().Release();
  Station next(dir.path(), Day(1994, 3, 7), At(9, 0), {}, {"/N"});
  EXPECT_TRUE(next.program.Startup().HoldStation());
}

}  // namespace
}  // namespace callog_test
