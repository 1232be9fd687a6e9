// Values between a call and its 445-byte table record.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace store_test {
namespace {

// Each test calls Open(), or makes the files and the station itself, before it uses the codec or
// the store: station_ is null until then. The codec is checked on raw record bytes, the store on
// the failure it returns and the box drawn from it.
class CallValuesTest : public ::testing::Test {
 protected:
  // A name in missing_field gives a table without that field, so that encoding and decoding meet a
  // field they cannot find.
  void Open(std::string_view missing_field = "") {
    MakeCallFiles(dir_, missing_field);
    station_ = std::make_unique<Station>(dir_);
    station_->Open();
    station_->ClearScreen();
  }
  // The codec is built on the open table, so the fields it finds are those of the file Open()
  // made.
  CallCodec Codec() { return CallCodec(*station_->store.Table()); }
  TempDir dir_;
  // Declared after dir_ and so destroyed before it: the station is gone when its directory goes.
  std::unique_ptr<Station> station_;
};

TEST_F(CallValuesTest, ValuesAreCutToTheirWidthAndComeBackAtFullWidth) {
  Open();
  const CallCodec codec = Codec();
  CallRecord values;
  for (int field = 0; field < kCallFieldCount; ++field) {
    // Each value is six characters too long and has its own letter, so both a missing cut and a
    // value put at another field's place show up.
    values.values[field] = std::string(kCallFields[field].width + 6, static_cast<char>('A' + field));
  }
  // One value shorter than its field, to show the padding: 5 letters and 19 blanks fill the 24
  // bytes that follow the deletion byte.
  values[kCallerField] = "SMITH";
  RecordBuffer buffer;
  EXPECT_EQ(codec.Encode(values, buffer), kOk);
  ASSERT_EQ(buffer.size(), static_cast<size_t>(kCallRecordLength));
  EXPECT_EQ(buffer[0], ' ');  // a live record

  const std::string record(buffer.begin(), buffer.end());
  EXPECT_EQ(record.substr(1, 24), "SMITH" + std::string(19, ' '));
  // Starts at 1 because the caller, field 0, was checked above.
  for (int field = 1; field < kCallFieldCount; ++field) {
    SCOPED_TRACE(kCallFields[field].name);
    const auto index = static_cast<CallFieldIndex>(field);
    EXPECT_EQ(record.substr(CallFieldOffset(index), kCallFields[field].width),
              std::string(kCallFields[field].width, static_cast<char>('A' + field)));
  }

  CallRecord decoded;
  EXPECT_EQ(codec.Decode(buffer, decoded), kOk);
  EXPECT_EQ(decoded[kCallerField], "SMITH" + std::string(19, ' '));
  // Field 12 has the letter 'A' + 12 = 'M' and is one byte wide, so one of its seven letters is
  // left; the memo field, 19, keeps ten of its sixteen.
  EXPECT_EQ(decoded[kClosedField], "M");
  EXPECT_EQ(decoded[kMemoField], std::string(10, 'T'));
}

TEST_F(CallValuesTest, ThirtyCharacterCallerIsStoredAsItsFirstTwentyFour) {
  Open();
  const CallCodec codec = Codec();
  CallRecord values;
  values[kCallerField] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  RecordBuffer record;
  ASSERT_EQ(codec.Encode(values, record), kOk);
  CallRecord decoded;
  ASSERT_EQ(codec.Decode(record, decoded), kOk);
  // X is the 24th letter; YZ1234 is cut off without an error status.
  EXPECT_EQ(decoded[kCallerField], "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST_F(CallValuesTest, PutIntoATableLackingAFieldStillPutsTheOthers) {
  Open("PROBLEM");
  CallRecord values;
  values[kCallerField] = "SMITH";
  values[kProblemField] = "Printer jams";
  values[kMemoField] = "         7";
  RecordBuffer buffer;
  EXPECT_EQ(Codec().Encode(values, buffer), kFieldNotFound);
  const std::string record(buffer.begin(), buffer.end());
  EXPECT_EQ(record.substr(1, 5), "SMITH");
  // Counted from the record's end, because this table's layout lacks a field.
  EXPECT_EQ(record.substr(record.size() - 10), "         7");  // MEMOFLD, after the missing field
}

TEST_F(CallValuesTest, GetFromATableLackingAFieldStillGetsTheOthers) {
  Open("PROBLEM");
  const RecordBuffer buffer(station_->store.Table()->RecordLength(), 'q');
  CallRecord values;
  // Filled beforehand, so that the empty value below proves Decode cleared it.
  values[kProblemField] = "old";
  EXPECT_EQ(Codec().Decode(buffer, values), kFieldNotFound);
  EXPECT_EQ(values[kCallerField], std::string(24, 'q'));
  EXPECT_EQ(values[kMemoField], std::string(10, 'q'));
  EXPECT_EQ(values[kProblemField], "");  // the field that is not there comes back empty
}

// Loading a record of such a table answers the values it could get and the failure
// its caller shows.
TEST_F(CallValuesTest, LoadFromATableLackingAFieldFailsWithTheGetBox) {
  MakeCallFiles(dir_, "PROBLEM");
  // The record is added before the station opens the files, which Open() would not allow.
  AddPlainRecords(dir_, 1);
  station_ = std::make_unique<Station>(dir_);
  station_->Open();
  station_->ClearScreen();
  const LoadedCall loaded = station_->store.Load(1);
  // The bytes were read and only the decoding failed, so read is true while Live() is false.
  EXPECT_TRUE(loaded.read);
  ASSERT_TRUE(loaded.failure.has_value());
  EXPECT_FALSE(loaded.Live());
  EXPECT_EQ(loaded.failure->status, kFieldNotFound);
  EXPECT_EQ(loaded.values[kCallerField], "CALL 1" + std::string(18, ' '));
  EXPECT_EQ(loaded.values[kProblemField], "");

  EXPECT_EQ(station_->console.beeps, 0);  // the store draws nothing
  station_->screen.ErrorBox(loaded.failure->status, StepBoxText(*loaded.failure));
  EXPECT_EQ(station_->console.beeps, 1);
  EXPECT_EQ(station_->BoxMessage(), " Values Not Got from Buffer!");
  EXPECT_EQ(station_->BoxText(15, 27, 12), " Error #515.");
}

// The put failure keeps the store from running, outside network mode and in it.
TEST_F(CallValuesTest, FailedPutKeepsTheStoreFromRunning) {
  MakeCallFiles(dir_, "PROBLEM");
  for (bool network_mode : {false, true}) {
    SCOPED_TRACE(network_mode);
    Station writer(dir_, network_mode);
    writer.Open();
    writer.ClearScreen();
    // Append runs first, while the entry has no revision; the rewrite then sets one on the same
    // entry.
    CallEntry entry = Station::NewCall("SMITH", "Printer jams");
    const struct {
      std::string_view name;
      bool rewrite;
    } stores[] = {{"append", false}, {"rewrite", true}};
    for (const auto& store : stores) {
      SCOPED_TRACE(store.name);
      writer.ClearScreen();
      if (store.rewrite) {
        // The table is empty, so record 1 does not exist; the put's failure is still the one
        // reported, which shows the put comes before the record's re-read.
        entry.revision = StoredIdentity{1, RecordBuffer(writer.store.Table()->RecordLength(), ' '), 1, 0};
      }
      const StoreOutcome outcome = store.rewrite ? writer.store.Rewrite(entry) : writer.store.Append(entry);
      EXPECT_EQ(outcome.kind, StoreOutcome::kFailed);
      EXPECT_EQ(outcome.failure.status, kFieldNotFound);
      EXPECT_EQ(StepBoxText(outcome.failure), " Values Not Put into Buffer!");
      EXPECT_FALSE(outcome.written.has_value());
      EXPECT_EQ(writer.store.Table()->record_count, 0);
      // Still the first block: the put fails before a memo is appended. All four stores can
      // therefore share one pair of files.
      EXPECT_EQ(NextBlockOnDisk(dir_), 1);
      ExpectNoLocksHeld(dir_, writer);

      writer.screen.ErrorBox(outcome.failure.status, StepBoxText(outcome.failure));
      EXPECT_EQ(writer.console.beeps, 1);  // only the put's box
      EXPECT_EQ(writer.BoxText(15, 27, 12), " Error #515.");
    }
    EXPECT_EQ(writer.store.Close(), kOk);
  }
}

}  // namespace
}  // namespace store_test
