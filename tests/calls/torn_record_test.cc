// A record that a power cut tore into its sectors is written whole from the image the
// store kept, when dorven opens the files next; a record changed since its image was
// kept is left alone. And a failed append takes back what it wrote, so that a reader
// that reads the records to the first end mark (dbfread) reads the table as before.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "store_fixture.h"

namespace store_test {
namespace {

constexpr int64_t kSector = 512;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// `count` bytes from `at` put back as `before` held them (zeros past its end): the
// sectors of a write that a power cut kept from the disk.
void PutBack(std::string& now, const std::string& before, int64_t at, int64_t count) {
  for (int64_t k = at; k < at + count; ++k) {
    now[static_cast<size_t>(k)] = k < static_cast<int64_t>(before.size()) ? before[static_cast<size_t>(k)] : '\0';
  }
}

class TornRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeCallFiles(dir_);
    station_.Open();
    for (const char* caller : {"FIRST", "SECOND", "THIRD"}) {
      ASSERT_EQ(station_.AppendNewCall(caller, std::string("memo of ") + caller).kind, StoreOutcome::kStored);
    }
    header_length_ = station_.store.Table()->HeaderLength();
    record_length_ = station_.store.Table()->RecordLength();
  }
  int64_t Place(int32_t rec_no) const { return header_length_ + (rec_no - 1) * record_length_; }
  // The first sector boundary inside record `rec_no`'s place.
  int64_t Boundary(int32_t rec_no) const { return (Place(rec_no) / kSector + 1) * kSector; }

  TempDir dir_;
  Station station_{dir_};
  int64_t header_length_ = 0;
  int64_t record_length_ = 0;
};

// Which part of the record's place the cut kept as it was.
enum class Kept { kFirstSector, kSecondSector, kWholeRecord };

struct TornCase {
  const char* name;
  bool append;  // a new call 4, else a revision of call 1
  Kept kept_old;
  const char* caller;  // what call `rec_no` holds after the next open
  const char* problem;
};
void PrintTo(const TornCase& c, std::ostream* out) { *out << c.name; }

class TornRecordCaseTest : public TornRecordTest, public ::testing::WithParamInterface<TornCase> {};

TEST_P(TornRecordCaseTest, NextOpenLeavesTheRecordWhole) {
  const TornCase& c = GetParam();
  const int32_t rec_no = c.append ? 4 : 1;
  const std::string before = FileBytes(dir_.Dbf());
  if (c.append) {
    ASSERT_EQ(station_.AppendNewCall("FOURTH", "memo of FOURTH").kind, StoreOutcome::kStored);
  } else {
    ASSERT_EQ(station_.Revise(station_.LoadForRevision(1), "Toner", "memo of FIRST").kind, StoreOutcome::kStored);
  }
  ASSERT_EQ(station_.store.Close(), kOk);
  ASSERT_LT(Place(rec_no), Boundary(rec_no));
  ASSERT_GT(Place(rec_no) + record_length_, Boundary(rec_no)) << "the record crosses a sector boundary";

  std::string torn = FileBytes(dir_.Dbf());
  switch (c.kept_old) {
    case Kept::kFirstSector: PutBack(torn, before, Place(rec_no), Boundary(rec_no) - Place(rec_no)); break;
    case Kept::kSecondSector:
      PutBack(torn, before, Boundary(rec_no), Place(rec_no) + record_length_ - Boundary(rec_no));
      break;
    case Kept::kWholeRecord: PutBack(torn, before, Place(rec_no), record_length_); break;
  }
  PutFileBytes(dir_.Dbf(), torn);

  Station next(dir_);
  next.Open();
  ASSERT_EQ(next.store.Close(), kOk);
  const std::vector<StoredCall> calls = ReadAllCalls(dir_);
  ASSERT_EQ(calls.size(), c.append ? 4u : 3u);
  EXPECT_EQ(calls[static_cast<size_t>(rec_no - 1)].Trimmed(kCallerField), c.caller);
  EXPECT_EQ(calls[static_cast<size_t>(rec_no - 1)].Trimmed(kProblemField), c.problem);
  EXPECT_FALSE(calls[static_cast<size_t>(rec_no - 1)].deleted);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, TornRecordCaseTest,
    ::testing::Values(
        TornCase{"RevisionWithoutItsFirstSector", false, Kept::kFirstSector, "FIRST", "Toner"},
        TornCase{"RevisionWithoutItsSecondSector", false, Kept::kSecondSector, "FIRST", "Toner"},
        TornCase{"RevisionNeverWritten", false, Kept::kWholeRecord, "FIRST", "Problem of FIRST"},
        TornCase{"AppendCountedWithoutItsFirstSector", true, Kept::kFirstSector, "FOURTH", "Problem of FOURTH"},
        TornCase{"AppendCountedWithoutItsSecondSector", true, Kept::kSecondSector, "FOURTH", "Problem of FOURTH"}),
    [](const auto& info) { return std::string(info.param.name); });

// The image of a revision stays in block 0 after it; a delete of the same call since
// must not be undone by the next open.
TEST_F(TornRecordTest, ImageOfARecordChangedSinceIsLeftAlone) {
  ASSERT_EQ(station_.Revise(station_.LoadForRevision(1), "Toner", "memo of FIRST").kind, StoreOutcome::kStored);
  const LoadedCall shown = station_.store.Load(1);
  ASSERT_EQ(station_.store.Delete(1, shown.bytes).kind, StoreOutcome::kStored);
  ASSERT_EQ(station_.store.Close(), kOk);
  const std::string stored = FileBytes(dir_.Dbf());
  Station next(dir_);
  next.Open();
  ASSERT_EQ(next.store.Close(), kOk);
  EXPECT_EQ(FileBytes(dir_.Dbf()), stored);
  EXPECT_TRUE(ReadAllCalls(dir_).at(0).deleted);
}

// A revision that changes record 1 in one sector only (its stop time, back to what it
// was) lands whole or not at all and needs no image of its own; but the image of the
// revision before it (its caller and stop time) still names record 1, and would take
// the record for a torn write of that one and undo this revision. It is replaced.
TEST_F(TornRecordTest, RevisionInOneSectorReplacesAnEarlierImageOfItsRecord) {
  CallEntry first = station_.LoadForRevision(1);
  const std::string stop_time = first.values[kStopTimeField];
  first.values[kCallerField] = "FIRST RENAMED";
  first.values[kStopTimeField] = "10:45";
  ASSERT_EQ(station_.store.Rewrite(first).kind, StoreOutcome::kStored);
  CallEntry second = station_.LoadForRevision(1);
  second.values[kStopTimeField] = stop_time;
  ASSERT_EQ(station_.store.Rewrite(second).kind, StoreOutcome::kStored);
  ASSERT_EQ(station_.store.Close(), kOk);
  Station next(dir_);
  next.Open();
  const LoadedCall call = next.store.Load(1);
  EXPECT_EQ(Trimmed(call.values[kCallerField]), "FIRST RENAMED");
  EXPECT_EQ(call.values[kStopTimeField], stop_time);
}

// The disk filled in the middle of the record's write: 105 bytes of it reached the file
// before the write failed. The table afterwards holds its records as before, then its
// end mark, and nothing a reader could take for a fourth call.
TEST_F(TornRecordTest, FailedAppendLeavesTheTableAsBefore) {
  const std::string before = FileBytes(dir_.Dbf());
  const int64_t records_end = Place(4);
  ASSERT_EQ(before.size(), static_cast<size_t>(records_end + 5)) << "the table's own end, five bytes 26";
  bool failed = false;
  StoreOutcome outcome;
  {
    FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
      if (failed || op != platform::FileOp::kWrite || !EndsWith(path, "D3.DBF")) return 0;
      failed = true;
      std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
      file.seekp(records_end);
      file << ' ' << std::string(104, 'x');  // a live record's start
      return kShortWrite;
    });
    outcome = station_.AppendNewCall("FOURTH", "memo of FOURTH");
  }
  ASSERT_TRUE(failed);
  EXPECT_EQ(outcome.kind, StoreOutcome::kFailed);
  EXPECT_FALSE(outcome.written);
  const std::string after = FileBytes(dir_.Dbf());
  EXPECT_EQ(after.substr(0, static_cast<size_t>(records_end)), before.substr(0, static_cast<size_t>(records_end)));
  EXPECT_EQ(after.substr(static_cast<size_t>(records_end)), std::string(1, '\x1a'));
  // Stored again, the call is the fourth.
  const StoreOutcome again = station_.AppendNewCall("FOURTH", "memo of FOURTH");
  ASSERT_EQ(again.kind, StoreOutcome::kStored);
  EXPECT_EQ(again.rec_no, 4);
  ASSERT_EQ(station_.store.Close(), kOk);
  EXPECT_EQ(ReadAllCalls(dir_).size(), 4u);
}

}  // namespace
}  // namespace store_test
