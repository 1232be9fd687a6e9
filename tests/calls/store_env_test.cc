// Two stores in one process, each handed its own file env: what one env's hook or
// observer does reaches only the files of the store it was handed to, also where both
// stores work on the same call files.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace store_test {
namespace {

TEST(StoreEnvTest, AFaultInOneStoresEnvLeavesTheOtherStoreStoring) {
  const struct {
    const char* name;
    platform::FileOp op;
  } cases[] = {{"write", platform::FileOp::kWrite}, {"flush", platform::FileOp::kFlush}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeCallFiles(dir);
    platform::FileEnv failing;
    platform::FileEnv plain;
    Station first(dir, true, &failing);
    Station second(dir, true, &plain);
    first.Open();
    second.Open();
    int faults = 0;
    failing.fault_hook = [&](platform::FileOp op, const std::string&) -> platform::IoStatus {
      if (op != c.op) return 0;
      ++faults;
      return kDosAccessDenied;
    };
    EXPECT_EQ(first.AppendNewCall("FIRST", "one").kind, StoreOutcome::kFailed);
    const int first_faults = faults;
    EXPECT_GE(first_faults, 1);
    const StoreOutcome stored = second.AppendNewCall("SECOND", "two");
    EXPECT_EQ(stored.kind, StoreOutcome::kStored);
    EXPECT_EQ(faults, first_faults) << "the second store asked the first one's hook";
    failing.fault_hook = {};
    EXPECT_EQ(second.LoadForRevision(stored.rec_no).values[kCallerField].substr(0, 6), "SECOND");
  }
}

TEST(StoreEnvTest, AnObserverHearsOnlyTheStoreItWasHandedTo) {
  TempDir dir;
  MakeCallFiles(dir);
  int heard = 0;
  platform::FileEnv watched;
  watched.observer = [&](const platform::FileEvent&) { ++heard; };
  platform::FileEnv unwatched;
  Station first(dir, true, &watched);
  Station second(dir, true, &unwatched);
  first.Open();
  second.Open();
  heard = 0;
  ASSERT_EQ(second.AppendNewCall("SECOND", "two").kind, StoreOutcome::kStored);
  EXPECT_EQ(heard, 0);
  ASSERT_EQ(first.AppendNewCall("FIRST", "one").kind, StoreOutcome::kStored);
  EXPECT_GT(heard, 0);
}

}  // namespace
}  // namespace store_test
