// dorven's start in network mode on call files whose locks do not exclude another
// process: the box, the reason for standard error, exit status 1, the files untouched
// and no lock taken; without /N no test is made.
#include <gtest/gtest.h>

#include "calls/station_lock.h"
#include "find_browse_fixture.h"
#include "tests/support/probe_answer.h"

namespace callog_test {
namespace {

using platform::LockProbe;
using test_support::ProbeAnswer;

struct RefusalCase {
  std::string name;
  std::string granted_on;  // the file whose probe byte the other process gets
  friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class LockRefusalAtStart : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LockRefusalAtStart, EndsWithOneBeforeTheMenuAndTouchesNothing) {
  DataDir dir;
  const std::string table_before = ReadBytes(dir.Dbf());
  const std::string memo_before = ReadBytes(dir.Dbt());
  ProbeAnswer answer([&](const std::string& path) {
    return path.ends_with(GetParam().granted_on) ? LockProbe::kGranted : LockProbe::kRefused;
  });
  Station station(dir.path(), Day(1994, 3, 8), At(11, 0), {}, {"/N"});
  station.Type("T");  // would start a call, had the menu come
  EXPECT_EQ(station.program.Start(), 1);
  EXPECT_FALSE(station.console.ScriptDone());  // no key was read
  const std::string directory = dir.path().substr(0, dir.path().size() - 1);
  EXPECT_EQ(station.program.StartFailure(),
            directory + ": byte-range locks do not exclude other programs here; network mode refused");
  EXPECT_EQ(station.program.Store().Table(), nullptr);
  EXPECT_FALSE(station.program.Presence().Lock().Held());
  EXPECT_EQ(ReadBytes(dir.Dbf()), table_before);
  EXPECT_EQ(ReadBytes(dir.Dbt()), memo_before);

  // The box, which the end of the run took away with the screen.
  Station shown(dir.path(), Day(1994, 3, 8), At(11, 0), {}, {"/N"});
  EXPECT_FALSE(shown.program.Startup().CheckLocks());
  const platform::ScreenMemory screen = test_support::LastErrorBoxFrame(shown.console.PausedFrames());
  EXPECT_EQ(screen.RowText(13).substr(20, 22), " ERROR WITH DBF FILES ");
  EXPECT_EQ(screen.RowText(15).substr(26, 12), " Error #  1.");
  EXPECT_EQ(screen.RowText(17).substr(20, 34), " Locks do not work on this drive! ");
}

INSTANTIATE_TEST_SUITE_P(Files, LockRefusalAtStart,
                         ::testing::Values(RefusalCase{"Table", "D3.DBF"}, RefusalCase{"MemoFile", "D3.DBT"}),
                         [](const auto& info) { return info.param.name; });

TEST(LockSelfTestAtStart, BothFilesAreTestedInNetworkModeOnly) {
  DataDir dir;
  ProbeAnswer answer([](const std::string&) { return LockProbe::kRefused; });
  Station network(dir.path(), Day(1994, 3, 8), At(11, 0), {}, {"/N"});
  network.Key(kKeyEsc);
  EXPECT_EQ(network.program.Start(), 0);
  EXPECT_EQ(answer.tries, 2);

  ProbeAnswer granted([](const std::string&) { return LockProbe::kGranted; });
  Station single(dir.path(), Day(1994, 3, 8), At(11, 0));
  single.Key(kKeyEsc);
  EXPECT_EQ(single.program.Start(), 0);
  EXPECT_EQ(granted.tries, 0);
}

}  // namespace
}  // namespace callog_test
