// Values between a call and its 445-byte table record.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace store_test {
namespace {

// Checks how PutCallValues lays StoreRecord's values out in WorkBuffer and how GetCallValues
// brings them back. A test opens freshly made call files, fills StoreRecord or WorkBuffer by hand,
// runs the put or the get, then looks at the other side together with LastDbStatus and the
// console's beeps. Some tests make the table without PROBLEM, so that one field fails while others
// go through. The last one follows such a failed put into AppendCall and ResaveCall.
class CallValuesTest : public ::testing::Test {
 protected:
  // Called by the tests instead of SetUp because the field to leave out differs. The files must be
  // there before the Station opens them, and ClearScreen comes last so that beeps counted later
  // belong to the test.
  void Open(std::string_view missing_field = "") {
    MakeCallFiles(dir, missing_field);
    station = std::make_unique<Station>(dir);
    ASSERT_TRUE(station->store.OpenCallFiles());
    station->ClearScreen();
  }
  // Declared before station and therefore destroyed after it.
  TempDir dir;
  std::unique_ptr<Station> station;
};

TEST_F(CallValuesTest, ValuesAreCutToTheirWidthAndComeBackAtFullWidth) {
  Open();
  RecordStore& store = station->store;
  for (int field = 0; field < kCallFieldCount; ++field) {
    // Six characters too many, in a letter of the field's own: field 0 gets 'A', field 12 'M',
    // field 19 'T'. A value that ran over its width or landed in another field would show as a
    // foreign letter.
    store.StoreRecord.values[field] = std::string(kCallFields[field].Width + 6, static_cast<char>('A' + field));
  }
  store.StoreRecord[kCallerField] = "SMITH";
  store.PutCallValues();
  EXPECT_EQ(LastDbStatus, kOk);
  ASSERT_EQ(store.WorkBuffer.size(), static_cast<size_t>(kCallRecordLength));
  EXPECT_EQ(store.WorkBuffer[0], ' ');  // a live record

  const std::string record(store.WorkBuffer.begin(), store.WorkBuffer.end());
  EXPECT_EQ(record.substr(1, 24), "SMITH" + std::string(19, ' '));
  // Starts at 1 because field 0 is the caller, which holds SMITH instead of its letter.
  for (int field = 1; field < kCallFieldCount; ++field) {
    SCOPED_TRACE(kCallFields[field].Name);
    const auto index = static_cast<CallFieldIndex>(field);
    EXPECT_EQ(record.substr(CallFieldOffset(index), kCallFields[field].Width),
              std::string(kCallFields[field].Width, static_cast<char>('A' + field)));
  }

  // Emptied so that the values read back can only have come from WorkBuffer.
  store.StoreRecord.Clear();
  store.GetCallValues();
  EXPECT_EQ(LastDbStatus, kOk);
  EXPECT_EQ(store.StoreRecord[kCallerField], "SMITH" + std::string(19, ' '));
  EXPECT_EQ(store.StoreRecord[kClosedField], "M");
  EXPECT_EQ(store.StoreRecord[kMemoField], std::string(10, 'T'));
  EXPECT_EQ(station->console.beeps, 0);
}

TEST_F(CallValuesTest, ThirtyCharacterCallerIsStoredAsItsFirstTwentyFour) {
  Open();
  station->store.StoreRecord[kCallerField] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  station->store.PutCallValues();
  station->store.GetCallValues();
  EXPECT_EQ(station->store.StoreRecord[kCallerField], "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST_F(CallValuesTest, PutIntoATableLackingAFieldStillPutsTheOthers) {
  Open("PROBLEM");
  RecordStore& store = station->store;
  store.StoreRecord[kCallerField] = "SMITH";
  store.StoreRecord[kProblemField] = "Printer jams";
  store.StoreRecord[kMemoField] = "         7";
  store.PutCallValues();
  // The failed field's status outlasts the good put of MEMOFLD after it, and one box serves the
  // whole put.
  EXPECT_EQ(LastDbStatus, kFieldNotFound);
  EXPECT_EQ(station->console.beeps, 1);
  EXPECT_EQ(station->BoxMessage(), " Values Not Put into Buffer!");
  EXPECT_EQ(station->Text(15, 27, 12), " Error #515.");
  const std::string record(store.WorkBuffer.begin(), store.WorkBuffer.end());
  EXPECT_EQ(record.substr(1, 5), "SMITH");
  EXPECT_EQ(record.substr(record.size() - 10), "         7");  // MEMOFLD, after the missing field
}

TEST_F(CallValuesTest, GetFromATableLackingAFieldStillGetsTheOthers) {
  Open("PROBLEM");
  RecordStore& store = station->store;
  // Sized by the opened table, which has no PROBLEM field, and not by kCallRecordLength.
  store.WorkBuffer.assign(store.CallTable->RecordLength(), 'q');
  store.StoreRecord[kProblemField] = "old";
  store.GetCallValues();
  EXPECT_EQ(LastDbStatus, kFieldNotFound);
  EXPECT_EQ(station->console.beeps, 1);
  EXPECT_EQ(station->BoxMessage(), " Values Not Got from Buffer!");
  EXPECT_EQ(store.StoreRecord[kCallerField], std::string(24, 'q'));
  EXPECT_EQ(store.StoreRecord[kMemoField], std::string(10, 'q'));
  EXPECT_EQ(store.StoreRecord[kProblemField], "");  // the field that is not there comes back empty
}

// The put failure keeps the store from running, outside network mode and in it.
TEST_F(CallValuesTest, FailedPutKeepsTheStoreFromRunning) {
  Open("PROBLEM");
  for (bool network_mode : {false, true}) {
    SCOPED_TRACE(network_mode);
    station->ctx.NetworkMode = network_mode;
    // Also sets the beep count back to zero, so the second pass can expect exactly one again.
    station->ClearScreen();
    station->PrepareCall("SMITH", "Printer jams");
    ASSERT_EQ(station->console.beeps, 1);
    station->store.AppendCall();
    EXPECT_TRUE(station->store.StoreFailed);
    EXPECT_EQ(station->console.beeps, 1);  // only the put's box
    // Neither file has grown: no record was added and the next free memo block is still the first.
    EXPECT_EQ(station->store.CallTable->RecordCount, 0);
    EXPECT_EQ(NextBlockOnDisk(dir), 1);
    EXPECT_FALSE(station->ctx.StoreBusy);

    station->store.ResaveCall();
    EXPECT_TRUE(station->store.StoreFailed);
    EXPECT_EQ(station->console.beeps, 1);
    EXPECT_EQ(NextBlockOnDisk(dir), 1);
    ExpectNoLocksHeld(dir, *station);
  }
}

}  // namespace
}  // namespace store_test
