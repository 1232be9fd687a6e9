// The station-presence byte: shared among stations, exclusive for the pack, one try,
// held across the table's close-and-reopen, clear of the header lock.
#include "calls/station_lock.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/locks.h"
#include "engine/table.h"
#include "platform/child_process.h"
#include "platform/region_lock.h"
#include "tests/pack/pack_fixture.h"

namespace {

// Separate StationLock objects shut each other out even within one process, so most of these tests
// play station and pack side by side; only the last one needs a real second process. Each test
// starts with its own directory and a table of one call.
class StationLockTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteCallFiles(dir_.Path(), {{"ADAMS", "memo of Adams"}}); }
  std::string Table() const { return dir_.File("D3.DBF"); }

  ScratchDirectory dir_;
};

TEST_F(StationLockTest, StationsShareTheByteAndKeepThePackOut) {
  StationLock first;
  StationLock second;
  StationLock pack;
  ASSERT_TRUE(first.HoldShared(Table()));
  ASSERT_TRUE(second.HoldShared(Table()));
  EXPECT_FALSE(pack.TryExclusive(Table()));
  // A refused try reports who is in the way through the status and leaves the object holding
  // nothing, so it can be tried again, as below.
  EXPECT_TRUE(pack.HeldElsewhere());
  EXPECT_EQ(pack.Status(), platform::kLockViolation);
  EXPECT_FALSE(pack.Held());

  first.Release();
  EXPECT_FALSE(pack.TryExclusive(Table()));  // one station is still there
  second.Release();
  EXPECT_TRUE(pack.TryExclusive(Table()));
}

TEST_F(StationLockTest, NoStationStartsWhileAPackHoldsTheByte) {
  StationLock pack;
  ASSERT_TRUE(pack.TryExclusive(Table()));
  StationLock station;
  EXPECT_FALSE(station.HoldShared(Table()));
  EXPECT_TRUE(station.HeldElsewhere());
  // Exclusive also keeps out another exclusive. This refused try must leave nothing behind, or the
  // station could not get in after the release.
  StationLock second_pack;
  EXPECT_FALSE(second_pack.TryExclusive(Table()));
  pack.Release();
  EXPECT_TRUE(station.HoldShared(Table()));
}

// The lock must not hang on the table's handle: under classic POSIX record locks, closing any
// descriptor of a file drops all the process's locks on it.
TEST_F(StationLockTest, HeldAcrossTheTablesCloseAndReopen) {
  StationLock station;
  ASSERT_TRUE(station.HoldShared(Table()));
  std::unique_ptr<TableHandle> table;
  ASSERT_EQ(OpenTable(Table(), 1, table), kOk);
  ASSERT_EQ(CloseTable(table), kOk);
  ASSERT_EQ(OpenTable(Table(), 1, table), kOk);
  StationLock pack;
  EXPECT_FALSE(pack.TryExclusive(Table()));
  ASSERT_EQ(CloseTable(table), kOk);
}

TEST_F(StationLockTest, ClearOfTheHeaderLock) {
  StationLock pack;
  ASSERT_TRUE(pack.TryExclusive(Table()));
  std::unique_ptr<TableHandle> table;
  ASSERT_EQ(OpenTable(Table(), 1, table), kOk);  // takes the header lock on the way
  // Succeeds while the pack holds its byte exclusively, so the two locks cover different bytes.
  EXPECT_EQ(LockTableHeader(*table, kLockTry), kOk);
  EXPECT_EQ(LockTableHeader(*table, kLockRelease), kOk);
  ASSERT_EQ(CloseTable(table), kOk);
}

TEST_F(StationLockTest, MissingTableIsNoLockAndNoStation) {
  StationLock station;
  EXPECT_FALSE(station.HoldShared(dir_.File("NONE.DBF")));
  // Error 2 is a file not found. HeldElsewhere stays false, which lets a caller tell a missing
  // table from a station at work.
  EXPECT_EQ(station.Status(), 2);
  EXPECT_FALSE(station.HeldElsewhere());
  EXPECT_FALSE(station.Held());
}

TEST_F(StationLockTest, StationInAnotherProcessKeepsThePackOut) {
  platform::ChildProcess child;
  ASSERT_TRUE(child.Start([&](platform::StationLink& parent) {
    StationLock station;
    if (!station.HoldShared(Table())) return 1;
    uint8_t byte = 0;
    parent.Send('H');      // holding
    parent.Receive(byte);  // until told to go
    return 0;
  }));
  uint8_t byte = 0;
  // Waits for the child's 'H'; without it the pack could try before the station has its lock.
  ASSERT_TRUE(child.Link().Receive(byte));
  StationLock pack;
  EXPECT_FALSE(pack.TryExclusive(Table()));
  EXPECT_TRUE(pack.HeldElsewhere());
  child.Link().Send('G');
  // The child must have ended before the last try, as its lock lasts until then; status 0 also
  // shows that it did get the lock.
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_TRUE(pack.TryExclusive(Table()));  // the byte goes with the station's end
}

}  // namespace
