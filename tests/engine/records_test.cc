// Records through the record window, and field values by name.
#include "engine/field_values.h"
#include "engine/text.h"
#include "platform/files.h"
#include "tests/engine/engine_fixture.h"

namespace engine_test {
namespace {

// Checks reading, writing, inserting and removing records on small table files, and getting and
// putting field text by name. Typically a test builds a file, opens it, works on the handle, then
// compares the handle's counts and window with the raw bytes on disk. NamesOnDisk takes its count
// from the file's header, so a record the header does not count is missing from its answer. A
// fault hook stays in force until it is cleared, so tests that count or fail file steps clear it
// before going on.
constexpr int kHeaderLength = 32 + 3 * 32 + 1;  // the small table's
// One deletion byte, then NAME at offset 1 (10 bytes), AMOUNT at 11 (6) and a last field at 17
// (10): 1 + 10 + 6 + 10 = 27. With the 129 header bytes, record 2 starts at 129 + 27 = 156.
constexpr int kRecordLength = 27;

class RecordsTest : public EngineTest {
 protected:
  static RecordBuffer Named(const std::string& name) { return Row(SmallFields(), {name, "1.00", ""}); }

  // The NAME field of every record in the file, straight from its bytes.
  std::vector<std::string> NamesOnDisk(const std::string& path) {
    const Bytes file = ReadBytes(path);
    const int count = file[4] | (file[5] << 8);
    std::vector<std::string> names;
    for (int r = 0; r < count; ++r) {
      // The + 1 steps over the deletion byte: for r = 1 the name starts at 129 + 27 + 1 = 157 and
      // takes 10 bytes.
      const auto at = file.begin() + kHeaderLength + r * kRecordLength + 1;
      names.push_back(StripTrailing(std::string(at, at + 10)));
    }
    return names;
  }

  static std::string ReadName(TableHandle& table, int32_t rec_no) {
    RecordBuffer record;
    int16_t deleted = 0;
    // A failed read gives a text no record here holds, so the caller's comparison fails and shows
    // it; a fatal ASSERT cannot be used in a function that returns a value.
    if (ReadRecord(table, rec_no, record, deleted) != kOk) return "<failed>";
    std::string name;
    char type = 0;
    EXPECT_EQ(GetFieldText(table, "NAME", type, record, name), kOk);
    return StripTrailing(name);
  }

  // Counts the reads that reach the file.
  int CountReads(const std::function<void()>& body) {
    int reads = 0;
    // The hook counts and answers 0, which lets the file step go ahead. It holds a reference to
    // the local reads, so it must be cleared before this method returns.
    SetFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
      reads += op == platform::FileOp::kRead;
      return 0;
    });
    body();
    SetFaultHook({});
    return reads;
  }
};

TEST_F(RecordsTest, ReadsOutsideTheTableAnswer502WithAZeroedBuffer) {
  auto table = Open(MakeSmallTable(2), 1);
  // Both sides of the valid range 1 to 2 are tried, 3 being just past the end. The buffer starts
  // with 5 bytes of 'x' and the flag with 7, so the checks show that a refused read still sizes
  // the buffer to a full record, zeroes it and sets the flag.
  for (int32_t rec_no : {0, -1, 3, INT32_MAX}) {
    RecordBuffer record(5, 'x');
    int16_t deleted = 7;
    EXPECT_EQ(ReadRecord(*table, rec_no, record, deleted), kRecordOutOfRange) << rec_no;
    EXPECT_EQ(record, RecordBuffer(kRecordLength, 0));
    EXPECT_EQ(deleted, -1);
  }
  EXPECT_EQ(ReadName(*table, 2), "name2");
  EXPECT_EQ(table->current_record, 2);
}

TEST_F(RecordsTest, DeletedFlagReadsAsZeroOneOrMinusOne) {
  const std::string path = MakeTable(
      "T.DBF", SmallFields(),
      {Row(SmallFields(), {"live"}, ' '), Row(SmallFields(), {"gone"}, '*'), Row(SmallFields(), {"odd"}, 'X')});
  auto table = Open(path, 1);
  // A blank gives 0, an asterisk 1 and another byte, here X, gives -1. The read itself still
  // answers kOk, so -1 alone does not tell a failed read from an odd mark.
  const int16_t expected[] = {0, 1, -1};
  for (int32_t rec_no = 1; rec_no <= 3; ++rec_no) {
    RecordBuffer record;
    int16_t deleted = 9;
    EXPECT_EQ(ReadRecord(*table, rec_no, record, deleted), kOk);
    EXPECT_EQ(deleted, expected[rec_no - 1]) << rec_no;
  }
}

TEST_F(RecordsTest, AppendWritesFiveEndBytesAndTheHeader) {
  const std::string path = MakeSmallTable(0);
  auto table = Open(path, 1);
  ASSERT_EQ(InsertRecord(*table, kAppendAtEnd, Named("first")), kOk);
  ASSERT_EQ(InsertRecord(*table, kAppendAtEnd, Named("second")), kOk);
  EXPECT_EQ(table->record_count, 2);
  EXPECT_EQ(table->HeaderRecordCount(), 2);
  EXPECT_EQ(table->current_record, 2);

  const Bytes file = ReadBytes(path);
  EXPECT_EQ(file[4], 2);  // on disk at once
  // 129 + 2 * 27 + 5 = 188: the second append overwrites the end bytes of the first, so just one
  // run of five 26s remains.
  ASSERT_EQ(file.size(), kHeaderLength + 2u * kRecordLength + 5);
  EXPECT_EQ(Bytes(file.end() - 5, file.end()), Bytes(5, 26));
  EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"first", "second"}));
}

TEST_F(RecordsTest, WriteJustAfterTheLastRecordChangesNoCount) {
  const std::string path = MakeSmallTable(1);
  auto table = Open(path, 1);
  // Position count + 1 is the furthest a write may go. The bytes land at 129 + 27 = 156, but
  // neither count moves, so the record stays outside the counted part of the table.
  ASSERT_EQ(WriteRecord(*table, 2, Named("beyond")), kOk);
  EXPECT_EQ(table->record_count, 1);
  EXPECT_EQ(table->HeaderRecordCount(), 1);
  const Bytes file = ReadBytes(path);
  EXPECT_EQ(file[4], 1);
  EXPECT_EQ(
      std::string(file.begin() + kHeaderLength + kRecordLength + 1, file.begin() + kHeaderLength + kRecordLength + 7),
      "beyond");
  EXPECT_EQ(WriteRecord(*table, 3, Named("far")), kRecordOutOfRange);
  EXPECT_EQ(WriteRecord(*table, 0, Named("none")), kRecordOutOfRange);
}

TEST_F(RecordsTest, InsertBeforeMovesTheLaterRecordsUp) {
  const std::string path = MakeTable("T.DBF", SmallFields(), {Named("a"), Named("b"), Named("c")});
  auto table = Open(path, 1);
  ASSERT_EQ(InsertRecord(*table, 2, Named("new")), kOk);
  EXPECT_EQ(table->record_count, 4);
  EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"a", "new", "b", "c"}));
  const Bytes file = ReadBytes(path);
  EXPECT_EQ(file.size(), kHeaderLength + 4u * kRecordLength + 5);
  EXPECT_EQ(Bytes(file.end() - 5, file.end()), Bytes(5, 26));

  ASSERT_EQ(InsertRecord(*table, 1, Named("top")), kOk);
  EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"top", "a", "new", "b", "c"}));
  // Five records are in the table by now, so 6 is one past the end: unlike WriteRecord, an insert
  // does not take it, and an append must be asked for with kAppendAtEnd.
  for (int32_t position : {0, 6, -2}) EXPECT_EQ(InsertRecord(*table, position, Named("x")), kPositionOutOfRange);
}

TEST_F(RecordsTest, RemoveMovesLaterRecordsDownAndCutsTheFile) {
  const std::string path = MakeTable("T.DBF", SmallFields(), {Named("a"), Named("b"), Named("c")});
  auto table = Open(path, 1);
  ASSERT_EQ(RemoveRecord(*table, 1), kOk);
  EXPECT_EQ(table->record_count, 2);
  EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"b", "c"}));
  Bytes file = ReadBytes(path);
  // A removal leaves one end byte, not the five of an append: 129 + 2 * 27 + 1 = 184, which is
  // where the file is cut.
  ASSERT_EQ(file.size(), kHeaderLength + 2u * kRecordLength + 1);
  EXPECT_EQ(file.back(), 26);

  // The last record: nothing moves and the file keeps its length.
  ASSERT_EQ(RemoveRecord(*table, 2), kOk);
  EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"b"}));
  EXPECT_EQ(ReadBytes(path).size(), file.size());
  for (int32_t rec_no : {0, 2}) EXPECT_EQ(RemoveRecord(*table, rec_no), kPositionOutOfRange);
}

TEST_F(RecordsTest, FieldTextIsTheFullWidthAndPutKeepsAtMostTheWidth) {
  auto table = Open(MakeSmallTable(0));
  RecordBuffer record = Named("");
  char type = 0;
  // The field is found by name without regard to case. The value is cut at the width of 10, giving
  // "a much lon".
  ASSERT_EQ(PutFieldText(*table, "name", type, record, "a much longer value"), kOk);
  EXPECT_EQ(type, 'C');
  std::string value;
  ASSERT_EQ(GetFieldText(*table, "NAME", type, record, value), kOk);
  EXPECT_EQ(value, "a much lon");
  // A shorter value is filled with blanks to the width, so nothing of the longer one before it
  // stays behind.
  ASSERT_EQ(PutFieldText(*table, "NAME", type, record, "ab"), kOk);
  ASSERT_EQ(GetFieldText(*table, "NAME", type, record, value), kOk);
  EXPECT_EQ(value, "ab        ");
  ASSERT_EQ(GetFieldText(*table, "AMOUNT", type, record, value), kOk);
  EXPECT_EQ(type, 'N');
  EXPECT_EQ(value, "1.00  ");

  const RecordBuffer before = record;
  EXPECT_EQ(PutFieldText(*table, "NOSUCH", type, record, "zzz"), kFieldNotFound);
  EXPECT_EQ(record, before);
  value = "stale";
  EXPECT_EQ(GetFieldText(*table, "NOSUCH", type, record, value), kFieldNotFound);
  EXPECT_EQ(value, "");
}

TEST_F(RecordsTest, SingleUserReadsComeFromTheWindowSharedReadsFromTheDisk) {
  const std::string path = MakeSmallTable(3);
  const struct {
    int open_mode;
    // Counting starts after the open. In mode 0 the first read of record 2 loads the window and
    // the second is served from it; in mode 1 both go to the file, since another station may have
    // changed the record.
    int expected_reads;
  } cases[] = {{0, 1}, {1, 2}};
  for (const auto& c : cases) {
    auto table = Open(path, c.open_mode);
    const int reads = CountReads([&] {
      EXPECT_EQ(ReadName(*table, 2), "name2");
      EXPECT_EQ(ReadName(*table, 2), "name2");
    });
    EXPECT_EQ(reads, c.expected_reads) << "open mode " << c.open_mode;
  }
}

TEST_F(RecordsTest, SharedReadsSeeAnotherHandlesWrites) {
  const std::string path = MakeSmallTable(2);
  auto mine = Open(path, 1);
  auto other = Open(path, 1);
  EXPECT_EQ(ReadName(*mine, 2), "name2");
  ASSERT_EQ(WriteRecord(*other, 2, Named("changed")), kOk);
  EXPECT_EQ(ReadName(*mine, 2), "changed");
}

TEST_F(RecordsTest, ClosingAfterAWriteKeepsTheCountAnotherStationRaised) {
  const std::string path = MakeSmallTable(1);
  auto mine = Open(path, 1);
  auto other = Open(path, 1);
  ASSERT_EQ(WriteRecord(*mine, 1, Named("revised")), kOk);
  ASSERT_EQ(RefreshTableHeader(*other), kOk);
  ASSERT_EQ(InsertRecord(*other, kAppendAtEnd, Named("appended")), kOk);
  // The order matters: mine closes last, when the file already counts 2 records. Had it written
  // back its own count of 1, NamesOnDisk would stop after "revised".
  ASSERT_EQ(CloseTable(other), kOk);
  ASSERT_EQ(CloseTable(mine), kOk);  // its header copy still counts one record
  EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"revised", "appended"}));
}

TEST_F(RecordsTest, LargerWindowsServeEveryRecordUnderBothStrategies) {
  std::vector<RecordBuffer> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back(Named("r" + std::to_string(i)));
  const std::string path = MakeTable("T.DBF", SmallFields(), rows);
  for (uint8_t strategy : {0, 1}) {
    // The options take effect when the table is opened, so they are set first. Four of the ten
    // records fit, so the jumps back and forth below force the window to move.
    table_options_.window_records = 4;
    table_options_.load_strategy = strategy;
    auto table = Open(path);
    ASSERT_EQ(table->window_capacity, 4);
    for (int32_t rec_no : {1, 7, 10, 3, 9, 2, 8, 5}) {
      EXPECT_EQ(ReadName(*table, rec_no), "r" + std::to_string(rec_no)) << int(strategy);
      EXPECT_LE(table->window_count, 4);
      EXPECT_TRUE(table->window_first <= rec_no && rec_no <= table->window_last);
    }
    ASSERT_EQ(ReadName(*table, 10), "r10");
    if (strategy == 1) {
      EXPECT_EQ(table->window_first, 7);  // centred, then pushed back from the end
      EXPECT_EQ(table->window_last, 10);
    }
  }
}

TEST_F(RecordsTest, WithoutWriteThroughWritesWaitInTheWindowUntilClose) {
  const std::string path = MakeSmallTable(2);
  table_options_.write_through = false;
  table_options_.window_records = 2;
  auto table = Open(path);
  ASSERT_EQ(WriteRecord(*table, 2, Named("late")), kOk);
  ASSERT_EQ(WriteRecord(*table, 1, Named("early")), kOk);
  EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"name1", "name2"}));
  EXPECT_EQ(ReadName(*table, 2), "late");
  ASSERT_EQ(CloseTable(table), kOk);
  EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"early", "late"}));
}

TEST_F(RecordsTest, RepeatedWritesPastTheEndStayInsideTheWindow) {
  const std::string path = MakeSmallTable(1);
  table_options_.write_through = false;
  table_options_.window_records = 2;
  auto table = Open(path);
  // Place 2 is one past the single record, so each pass writes the same spot again. A count raised
  // on each pass would reach 5, beyond the two places of the buffer; it must stop at 2.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(WriteRecord(*table, 2, Named("again" + std::to_string(i))), kOk);
  EXPECT_EQ(table->window_count, 2);
  ASSERT_EQ(CloseTable(table), kOk);  // writes back two records, not more
  const Bytes file = ReadBytes(path);
  // 129 + 2 * 27 = 183: the close writes the two records of the window and no end byte after them.
  // The last write, "again3", is the one kept.
  EXPECT_EQ(file.size(), kHeaderLength + 2u * kRecordLength);
  EXPECT_EQ(std::string(file.end() - kRecordLength + 1, file.end() - kRecordLength + 7), "again3");
}

TEST_F(RecordsTest, WindowSettingsBeyondSixteenBitsAreClamped) {
  const std::string path = MakeSmallTable(3);
  table_options_.window_records = 60000;
  auto table = Open(path);
  ASSERT_TRUE(table);
  // 60000 records would need 1,620,000 bytes. The buffer size has to fit in 16 bits, so the
  // capacity becomes 65535 / 27 = 2427 and the buffer 2427 * 27 = 65529 bytes, whole records with
  // no remainder.
  EXPECT_EQ(table->window_capacity, 65535 / kRecordLength);
  EXPECT_EQ(table->buffer_bytes, table->window_capacity * kRecordLength);
  EXPECT_EQ(table->buffer.size(), table->buffer_bytes);
  EXPECT_EQ(ReadName(*table, 3), "name3");
  table_options_.window_records = 0;
  table_options_.window_bytes = 10;  // below one record counts as one
  auto small = Open(path);
  EXPECT_EQ(small->window_capacity, 1);
}

TEST_F(RecordsTest, AFailedWriteThroughIsNotWrittenAgainLater) {
  const std::string path = MakeSmallTable(1);
  auto table = Open(path);
  SetFaultHook([](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kWrite ? 101 : 0;
  });
  const DbStatus status = WriteRecord(*table, 1, Named("lost"));
  EXPECT_EQ(status, kShortWrite);
  EXPECT_EQ(status.path(), path);
  // Both dirty marks are gone although the write failed. Otherwise the close, with the fault
  // cleared, would write "lost" after the caller was told that it failed.
  EXPECT_FALSE(table->buffer_dirty);
  EXPECT_FALSE(table->header_dirty);
  SetFaultHook({});
  ASSERT_EQ(CloseTable(table), kOk);
  EXPECT_EQ(NamesOnDisk(path), (std::vector<std::string>{"name1"}));
}

// A failure in the middle of an insert or a removal leaves the records moved so far
// and both counts as they were; each write before the counts change is failed in turn
// (an insert of 1 of 3 writes three moved records and the end bytes first, a removal
// two moved records and the end byte).
TEST_F(RecordsTest, AFailureInTheMiddleLeavesBothCountsUnchanged) {
  const struct {
    bool inserting;
    int writes_before_counts;
  } cases[] = {{true, 4}, {false, 3}};
  for (const auto& c : cases) {
    const bool inserting = c.inserting;
    for (int fail_at = 1; fail_at <= c.writes_before_counts; ++fail_at) {
      // Each round needs a fresh table, as the failed one before it may have left records moved.
      const std::string path = MakeTable("T.DBF", SmallFields(), {Named("a"), Named("b"), Named("c")});
      auto table = Open(path, 1);
      int writes = 0;
      SetFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
        // The count rises on write steps alone, since && stops before ++writes for other steps.
        // Just one write fails, the one numbered fail_at; those after it would go through.
        return op == platform::FileOp::kWrite && ++writes == fail_at ? 101 : 0;
      });
      const DbStatus status = inserting ? InsertRecord(*table, 1, Named("new")) : RemoveRecord(*table, 1);
      SetFaultHook({});
      ASSERT_EQ(status, kShortWrite) << inserting << " " << fail_at;
      EXPECT_EQ(table->record_count, 3);
      EXPECT_EQ(table->HeaderRecordCount(), 3);
      EXPECT_EQ(ReadBytes(path)[4], 3);
    }
  }
}

// An append whose end bytes or header cannot be written leaves the record uncounted on
// disk, and the handle counts it no more either: the next append takes its place, and
// no record the header does not count is brought back by a later header write.
TEST_F(RecordsTest, AnAppendThatFailsAfterItsRecordTakesTheSamePlaceAgain) {
  for (int fail_at : {2}) {  // the record with its end bytes is write 1, the header 2
    const std::string path = MakeTable("T.DBF", SmallFields(), {Named("a")});
    auto table = Open(path, 1);
    int writes = 0;
    SetFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
      return op == platform::FileOp::kWrite && ++writes == fail_at ? 101 : 0;
    });
    const DbStatus failed = InsertRecord(*table, kAppendAtEnd, Named("lost"));
    SetFaultHook({});
    ASSERT_EQ(failed, kShortWrite) << fail_at;
    EXPECT_EQ(table->record_count, 1);
    EXPECT_EQ(table->HeaderRecordCount(), 1);
    // With the count back at 1, this append goes to place 2 again and overwrites "lost".
    ASSERT_EQ(InsertRecord(*table, kAppendAtEnd, Named("kept")), kOk);
    EXPECT_EQ(table->record_count, 2);
    EXPECT_EQ(ReadBytes(path)[4], 2);
    EXPECT_EQ(ReadName(*table, 2), "kept");
  }
}

TEST_F(RecordsTest, RecordOperationsOnAClosedHandleAnswer506) {
  TableHandle closed;
  RecordBuffer record(kRecordLength, ' ');
  int16_t deleted = 0;
  EXPECT_EQ(ReadRecord(closed, 1, record, deleted), kTableNotOpen);
  EXPECT_EQ(deleted, -1);
  EXPECT_EQ(WriteRecord(closed, 1, record), kTableNotOpen);
  EXPECT_EQ(InsertRecord(closed, kAppendAtEnd, record), kTableNotOpen);
  EXPECT_EQ(InsertRecord(closed, 1, record), kTableNotOpen);
  EXPECT_EQ(RemoveRecord(closed, 1), kTableNotOpen);
}

TEST_F(RecordsTest, AReadThatReachedTheDiskAnswersItsFileStep) {
  const std::string path = MakeSmallTable(2);
  auto table = Open(path, 1);
  SetFaultHook([](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kRead ? 100 : 0;
  });
  RecordBuffer record;
  int16_t deleted = 0;
  const DbStatus failed = ReadRecord(*table, 2, record, deleted);
  // The status carries the file's path when a file step failed, and an empty path after a good
  // read, as checked at the end. The flag is -1 here too, so a caller must look at the status
  // first.
  EXPECT_EQ(failed, kShortRead);
  EXPECT_EQ(failed.path(), path);
  EXPECT_EQ(deleted, -1);
  SetFaultHook({});
  EXPECT_EQ(ReadName(*table, 2), "name2");
  const DbStatus read = ReadRecord(*table, 2, record, deleted);
  EXPECT_EQ(read, kOk);
  EXPECT_TRUE(read.path().empty());
}

}  // namespace
}  // namespace engine_test
