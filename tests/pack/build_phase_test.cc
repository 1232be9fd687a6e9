// The build on its own, without the screen: what it tells its progress sink, what it
// answers, and that abandoning it leaves the old pair as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/call_store.h"
#include "calls/station_lock.h"
#include "pack/build_phase.h"
#include "pack/pack_paths.h"
#include "pack/pack_progress.h"
#include "pack/pack_texts.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/test_file_env.h"

namespace {

// The calls a sink gets, one word each: "begin", "live 3/8", "dot", "end".
class RecordedProgress final : public PackProgress {
 public:
  std::vector<std::string> calls;

  void Begin() override { calls.push_back("begin"); }
  void LiveRecord(int32_t total, int32_t rec_no) override {
    calls.push_back("live " + std::to_string(rec_no) + "/" + std::to_string(total));
  }
  void RecordExamined() override { calls.push_back("dot"); }
  void End() override { calls.push_back("end"); }
};

class BuildPhaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteCallFiles(dir_.Path(), SmallPackTable());
    original_ = TakeSnapshot(dir_.Path());
    ASSERT_EQ(store_.Open(), kOk);
  }
  void TearDown() override { (void)store_.Close(); }

  ScratchDirectory dir_;
  Snapshot original_;
  PackPaths paths_{dir_.Path(), test_support::TestFileEnv()};
  CallStore store_{CallFiles{paths_.Of(kTableName), paths_.Of(kMemoName), false}, paths_.Env()};
  StationLock new_table_lock_{paths_.Env()};
  RecordedProgress progress_;
};

// Live records (deletion byte blank) show their counters before their dot; deleted ones
// and the one marked neither way get their dot only.
TEST_F(BuildPhaseTest, CountersForLiveRecordsOnlyAndADotForEveryRecord) {
  PairBuilder builder(paths_, store_, progress_, new_table_lock_);
  const BuildResult built = builder.Build();

  ASSERT_TRUE(built.outcome.Ok()) << static_cast<int>(built.outcome.step) << " " << built.outcome.reason;
  const std::vector<std::string> expected = {"begin",    "live 1/8", "dot",      "dot", "live 3/8", "dot", "dot",
                                             "live 5/8", "dot",      "live 6/8", "dot", "dot",      "dot", "end"};
  EXPECT_EQ(progress_.calls, expected);
  EXPECT_EQ(built.pair.old_records, 8);
  EXPECT_EQ(built.pair.kept_records, 5);  // the one marked neither way is kept
  EXPECT_GT(built.pair.new_memo_size, 0);
  EXPECT_LT(built.pair.new_memo_size, built.pair.old_memo_size);  // the grown memos' old blocks are gone
  EXPECT_TRUE(built.repairs.empty());
  EXPECT_TRUE(new_table_lock_.Held());
}

TEST_F(BuildPhaseTest, AbandonLeavesTheOldPairAsItWas) {
  PairBuilder builder(paths_, store_, progress_, new_table_lock_);
  ASSERT_TRUE(builder.Build().outcome.Ok());
  builder.Abandon();
  EXPECT_FALSE(new_table_lock_.Held());
  EXPECT_EQ(TakeSnapshot(dir_.Path()), original_);
}

}  // namespace
