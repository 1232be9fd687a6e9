// The stations file looked at again just before the commit: a station that joined or
// beat while the pack built its files (one on a machine that cannot see the packer's
// station lock) refuses the pack with the old pair as it was; one that left does not.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "calls/stations_file.h"
#include "platform/files.h"
#include "platform/stations_file_io.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/test_file_env.h"

namespace {

constexpr int kSlot = 5;

std::vector<uint8_t> Beat(uint32_t counter) {
  return EncodeSlot(Heartbeat{kSlot, 4711, counter, 0x9f3c02d1a47be610, "desk-7"});
}

struct StationCase {
  const char* name;
  std::optional<std::vector<uint8_t>> at_start;  // the slot before the pack; nothing: no D3.STN
  std::vector<uint8_t> while_building;           // what the slot holds once Temp files are made
  bool packed;
};
void PrintTo(const StationCase& c, std::ostream* out) { *out << c.name; }

class StationJoinedTest : public ::testing::TestWithParam<StationCase> {
 protected:
  std::string Stations() const { return dir_.File("D3.STN"); }
  void WriteSlot(const std::vector<uint8_t>& line) const {
    ASSERT_EQ(platform::CreateFileIfMissing(Stations(), dir_.File("D3.DBF"), FreeStationsFile()), 0);
    ASSERT_EQ(platform::WriteFreshly(Stations(), int64_t{kSlot} * kSlotSize, line), 0);
  }
  static Snapshot CallFiles(Snapshot files) {
    files.erase("D3.STN");
    return files;
  }
  ScratchDirectory dir_;
};

TEST_P(StationJoinedTest, SlotChangedSinceTheFirstLookRefusesThePack) {
  const StationCase& c = GetParam();
  WriteCallFiles(dir_.Path(), SmallPackTable());
  if (c.at_start) WriteSlot(*c.at_start);
  const Snapshot before = TakeSnapshot(dir_.Path());
  bool changed = false;
  // The first file the build makes: the first look is over, the commit still to come.
  test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kCreate && !changed && path.find("Temp.") != std::string::npos) {
      changed = true;
      WriteSlot(c.while_building);
    }
    return 0;
  });
  const PackRun run = RunPacker(dir_.Path());
  test_support::SetTestFaultHook(nullptr);
  ASSERT_TRUE(changed);
  EXPECT_EQ(run.packed, c.packed);
  if (c.packed) {
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(CallFiles(TakeSnapshot(dir_.Path())), CallFiles(before));
  } else {
    EXPECT_EQ(run.errors, "d3pack: " + dir_.File("D3.DBF") + ": a station on desk-7 is running; pack refused\n");
    EXPECT_EQ(CallFiles(TakeSnapshot(dir_.Path())), CallFiles(before));  // byte for byte, no Temp files
    EXPECT_EQ(run.summary, "");
  }
  EXPECT_FALSE(AnyLeftover(dir_.Path()));
}

// A slot that holds a beat at the start costs the first look its two-second wait.
const StationCase kCases[] = {
    {"JoinsWithoutStationsFile", std::nullopt, Beat(1), false},
    {"JoinsAFreeSlot", FreeSlot(), Beat(1), false},
    {"StandingBeatBeatsAgain", Beat(41), Beat(42), false},
    {"StandingBeatLeaves", Beat(41), FreeSlot(), true},
};

INSTANTIATE_TEST_SUITE_P(Stations, StationJoinedTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
