// Damaged and foreign files: each rule damages one byte at a known offset and checks
// the answer and that the file is exactly as it was.
#include <array>

#include "engine/field_values.h"
#include "engine/memo_text.h"
#include "engine/status_text.h"
#include "tests/engine/engine_fixture.h"

namespace engine_test {
namespace {

// The small table with three records: header length 129, record length 27, 215 bytes.
constexpr int kHeaderLength = 129;

class DamagedFilesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    table_path_ = MakeSmallTable(3);
    memo_path_ = PathOf("T.DBT");
    ASSERT_EQ(CreateMemoFile(memo_path_), kOk);
    auto memo = OpenMemo(memo_path_);
    std::array<uint8_t, 4> abc = {'a', 'b', 'c', 26};
    std::string block_text;
    ASSERT_EQ(AppendMemo(*memo, abc, block_text), kOk);  // NextBlock 2, 517 bytes
  }

  // The repair's open of the table as it stands, which takes the whole records
  // present: `present` records, `counted` by the header.
  void ExpectRepairTakes(int32_t present, int32_t counted, const std::string& rule) {
    TableOptions repair;
    repair.take_records_present = true;
    std::unique_ptr<TableHandle> table;
    EXPECT_EQ(OpenTable(table_path_, 0, table, repair), kOk) << rule;
    ASSERT_TRUE(table) << rule;
    EXPECT_EQ(table->record_count, present) << rule;
    EXPECT_EQ(table->counted_records, counted) << rule;
  }

  std::string table_path_;
  std::string memo_path_;
};

TEST_F(DamagedFilesTest, TableHeadersThatCannotBeTrustedAreRefused) {
  const struct {
    const char* rule;
    int64_t offset;
    uint8_t value;
    DbStatus expected;
  } cases[] = {
      {"version byte not of this kind", 0, 0x30, kNotATable},
      {"record length 0", 10, 0, kDamagedTable},
      {"record shorter than its fields", 10, 20, kDamagedTable},
      {"a field wider than the record", 32 + 16, 200, kDamagedTable},
      {"header length past the end of the file", 9, 0x10, kDamagedTable},
      {"header length inside the field directory", 8, 0x60, kDamagedTable},
      {"negative record count", 7, 0x80, kDamagedTable},
      {"records ending past 2^31 - 1 bytes", 7, 0x7F, kDamagedTable},
      {"directory end byte overwritten", kHeaderLength - 1, 'X', kDamagedTable},
  };
  const Bytes sound = ReadBytes(table_path_);
  ASSERT_EQ(sound.size(), 215u);
  for (const auto& c : cases) {
    WriteBytes(table_path_, sound);
    PatchByte(table_path_, c.offset, c.value);
    const Bytes damaged = ReadBytes(table_path_);
    for (int mode : {0, 1}) {
      std::unique_ptr<TableHandle> table;
      const DbStatus status = OpenTable(table_path_, mode, table);
      EXPECT_EQ(status, c.expected) << c.rule;
      EXPECT_EQ(table, nullptr) << c.rule;
      EXPECT_EQ(status.code(), c.expected) << c.rule;
    }
    EXPECT_EQ(ReadBytes(table_path_), damaged) << c.rule;
  }
}

TEST_F(DamagedFilesTest, MoreThan127FieldDescriptorsAreRefused) {
  constexpr int kFields = kMaxFields + 1;
  const int header_length = 32 + 32 * kFields + 1;
  Bytes file(header_length + 1, 0);
  file[0] = 0x03;
  file[8] = header_length & 0xFF;
  file[9] = header_length >> 8;
  file[10] = kFields + 1;  // one byte per field plus the deleted flag
  for (int i = 0; i < kFields; ++i) {
    file[32 + 32 * i] = 'A' + i % 26;
    file[32 + 32 * i + 1] = 'A' + i / 26;
    file[32 + 32 * i + 11] = 'C';
    file[32 + 32 * i + 16] = 1;
  }
  file[header_length - 1] = 13;
  file[header_length] = 26;
  WriteBytes(table_path_, file);
  std::unique_ptr<TableHandle> table;
  EXPECT_EQ(OpenTable(table_path_, 0, table), kDamagedTable);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(ReadBytes(table_path_), file);
}

// The sound file is 215 bytes: records end at 129 + 3 x 27 = 210, then five bytes 26.
TEST_F(DamagedFilesTest, ACountOneAheadOfTheRecordsIsAnAppendCutShort) {
  struct TornAppend {
    const char* rule;
    uint8_t count;    // the header's
    int64_t size;     // the file's
    int32_t present;  // the whole records it holds
  };
  const TornAppend cases[] = {
      {"the end bytes written, the record not", 4, 215, 3},
      {"the file ends where the record starts", 4, 210, 3},
      {"the file ends inside the record", 4, 220, 3},
      {"the last counted record cut in two", 3, 200, 2},
      // The mirror image: the record and its end bytes written, the count not.
      {"a whole record past the count, then the end bytes", 2, 215, 2},
      {"a whole record past the count, then one end byte", 2, 211, 2},
  };
  const Bytes sound = ReadBytes(table_path_);
  for (const auto& c : cases) {
    Bytes damaged = sound;
    damaged.resize(static_cast<size_t>(c.size), 'x');
    damaged[4] = c.count;
    for (int mode : {0, 1}) {
      WriteBytes(table_path_, damaged);
      auto table = Open(table_path_, mode);
      ASSERT_TRUE(table) << c.rule;
      EXPECT_EQ(table->record_count, c.present) << c.rule;
      EXPECT_EQ(table->counted_records, c.count) << c.rule;
      EXPECT_EQ(ReadBytes(table_path_), damaged) << "the open changed nothing: " << c.rule;

      // The next append writes over the torn tail and counts the records truly there.
      const RecordBuffer row = Row(SmallFields(), {"appended", "1.00", ""});
      EXPECT_EQ(InsertRecord(*table, kAppendAtEnd, row), kOk) << c.rule;
      EXPECT_EQ(table->record_count, c.present + 1) << c.rule;
      table.reset();
      const Bytes after = ReadBytes(table_path_);
      ASSERT_EQ(after.size(), static_cast<size_t>(kHeaderLength + (c.present + 1) * 27 + 5)) << c.rule;
      EXPECT_EQ(after[4], c.present + 1) << c.rule;
      EXPECT_EQ(Bytes(after.begin() + kHeaderLength + c.present * 27, after.end() - 5), row) << c.rule;
      EXPECT_EQ(Bytes(after.begin() + kHeaderLength, after.begin() + kHeaderLength + c.present * 27),
                Bytes(damaged.begin() + kHeaderLength, damaged.begin() + kHeaderLength + c.present * 27))
          << "the records before it stay: " << c.rule;
    }
  }
}

TEST_F(DamagedFilesTest, ACountFurtherAheadOfTheRecordsIsRefusedNamingBothNumbers) {
  const struct {
    const char* rule;
    uint8_t count;
    int64_t size;
    const char* text;
  } cases[] = {
      {"two ahead", 5, 215, "the header counts 5 records, the file holds 3: d3pack repairs it"},
      {"far ahead", 50, 215, "the header counts 50 records, the file holds 3: d3pack repairs it"},
      {"cut inside a record before the last", 3, 170,
       "the header counts 3 records, the file holds 1: d3pack repairs it"},
  };
  const Bytes sound = ReadBytes(table_path_);
  for (const auto& c : cases) {
    Bytes damaged = sound;
    damaged.resize(static_cast<size_t>(c.size));
    damaged[4] = c.count;
    WriteBytes(table_path_, damaged);
    for (int mode : {0, 1}) {
      std::unique_ptr<TableHandle> table;
      const DbStatus status = OpenTable(table_path_, mode, table);
      EXPECT_EQ(status, kDamagedTable) << c.rule;
      EXPECT_EQ(table, nullptr) << c.rule;
      EXPECT_EQ(status.detail(), c.text) << c.rule;
      EXPECT_EQ(DescribeStatus(status), std::string(c.text) + " (error 530)") << c.rule;
    }
    EXPECT_EQ(ReadBytes(table_path_), damaged) << c.rule;
  }

  // Another refusal names no count: the damage words are those of the status again.
  PatchByte(table_path_, 10, 0);
  std::unique_ptr<TableHandle> table;
  const DbStatus status = OpenTable(table_path_, 0, table);
  EXPECT_EQ(status, kDamagedTable);
  EXPECT_EQ(DescribeStatus(status), "damaged table header or field directory (error 530)");

  // The repair opens it with the records it holds.
  WriteBytes(table_path_, sound);
  PatchByte(table_path_, 4, 50);
  ExpectRepairTakes(3, 50, "a count of 50");
}

void PutCount(Bytes& file, int32_t count) {
  const auto bits = static_cast<uint32_t>(count);
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

std::string CountText(int32_t counted, int32_t present) {
  return "the header counts " + std::to_string(counted) + (counted == 1 ? " record" : " records") +
         ", the file holds " + std::to_string(present) + ": d3pack repairs it";
}

// However far off the count is (a high byte flipped puts its records past 2^31 - 1
// bytes; the sign bit makes it negative), the refusal names both numbers, and the
// repair opens the table with the records it holds.
TEST_F(DamagedFilesTest, ACountTheFileCannotHoldIsRefusedNamingBothNumbers) {
  const struct {
    const char* rule;
    int32_t count;
  } cases[] = {
      {"the high byte flipped", 0x05000003},
      {"the high byte 0x7F", 0x7F000003},
      {"the sign bit flipped", static_cast<int32_t>(0x80000003u)},
      {"minus one", -1},
  };
  const Bytes sound = ReadBytes(table_path_);
  for (const auto& c : cases) {
    Bytes damaged = sound;
    PutCount(damaged, c.count);
    WriteBytes(table_path_, damaged);
    for (int mode : {0, 1}) {
      std::unique_ptr<TableHandle> table;
      const DbStatus status = OpenTable(table_path_, mode, table);
      EXPECT_EQ(status, kDamagedTable) << c.rule;
      EXPECT_EQ(table, nullptr) << c.rule;
      EXPECT_EQ(DescribeStatus(status), CountText(c.count, 3) + " (error 530)") << c.rule;
    }
    EXPECT_EQ(ReadBytes(table_path_), damaged) << c.rule;
    ExpectRepairTakes(3, c.count, c.rule);
  }
}

// Records past the count that a store would write over: the open refuses, naming the
// count and the records through the last whole one, and the repair counts them all.
// A record is whole when its bytes are all there, its deletion byte is a blank or "*"
// and it holds no 0 (what a torn write leaves) and no 26 (the table's end).
TEST_F(DamagedFilesTest, WholeRecordsPastTheCountAreRefusedNamingBothNumbers) {
  table_path_ = MakeSmallTable(5);  // records at 129 + 27 x (n - 1), then five bytes 26
  struct Patch {
    int32_t record;  // 0: none
    int offset;      // within the record
    uint8_t value;
  };
  const struct {
    const char* rule;
    int32_t count;
    Patch patch;
    int32_t present;
  } cases[] = {
      {"two of five counted", 2, {}, 5},
      {"none counted", 0, {}, 5},
      {"one counted, one of those past it deleted", 1, {3, 0, '*'}, 5},
      {"a torn record before a whole one", 2, {4, 12, 0}, 5},
      {"a whole record, then a torn one", 3, {5, 12, 0}, 4},
      {"a whole record, then one that is not live nor deleted", 3, {5, 0, '#'}, 4},
  };
  const Bytes sound = ReadBytes(table_path_);
  ASSERT_EQ(sound.size(), 129u + 5 * 27 + 5);
  for (const auto& c : cases) {
    Bytes damaged = sound;
    PutCount(damaged, c.count);
    if (c.patch.record > 0) damaged[129 + 27 * (c.patch.record - 1) + c.patch.offset] = c.patch.value;
    WriteBytes(table_path_, damaged);
    for (int mode : {0, 1}) {
      std::unique_ptr<TableHandle> table;
      const DbStatus status = OpenTable(table_path_, mode, table);
      EXPECT_EQ(status, kDamagedTable) << c.rule;
      EXPECT_EQ(table, nullptr) << c.rule;
      EXPECT_EQ(status.detail(), CountText(c.count, c.present)) << c.rule;
    }
    EXPECT_EQ(ReadBytes(table_path_), damaged) << c.rule;
    ExpectRepairTakes(c.present, c.count, c.rule);
  }
}

// What follows the count but is no whole record is no call: the next append writes over it.
TEST_F(DamagedFilesTest, RecordsPastTheCountThatAreNotWholeAreWrittenOver) {
  const struct {
    const char* rule;
    Bytes tail;  // after the three counted records
  } cases[] = {
      {"zeros where a write did not reach", Bytes(27 * 2, 0)},
      {"old end bytes and zeros",
       [] {
         Bytes b(27, 0);
         std::fill_n(b.begin(), 5, 26);
         return b;
       }()},
      {"a record cut short", Bytes(26, ' ')},
  };
  const Bytes sound = ReadBytes(table_path_);
  for (const auto& c : cases) {
    Bytes damaged(sound.begin(), sound.end() - 5);
    damaged.insert(damaged.end(), c.tail.begin(), c.tail.end());
    WriteBytes(table_path_, damaged);
    auto table = Open(table_path_, 1);
    ASSERT_TRUE(table) << c.rule;
    EXPECT_EQ(table->record_count, 3) << c.rule;
    const RecordBuffer row = Row(SmallFields(), {"appended", "4.00", ""});
    EXPECT_EQ(InsertRecord(*table, kAppendAtEnd, row), kOk) << c.rule;
    table.reset();
    const Bytes after = ReadBytes(table_path_);
    EXPECT_EQ(after[4], 4) << c.rule;
    EXPECT_EQ(Bytes(after.begin() + 210, after.begin() + 237), row) << c.rule;
  }
}

TEST_F(DamagedFilesTest, ARefreshedCountIsTakenAsAtOpen) {
  auto table = Open(table_path_, 1);
  PatchByte(table_path_, 4, 4);  // another station's append cut short
  EXPECT_EQ(RefreshTableHeader(*table), kOk);
  EXPECT_EQ(table->record_count, 3);
  EXPECT_EQ(table->HeaderRecordCount(), 3);
  PatchByte(table_path_, 4, 9);
  DbStatus status = RefreshTableHeader(*table);
  EXPECT_EQ(status, kDamagedTable);
  EXPECT_EQ(table->record_count, 3);
  EXPECT_EQ(status.detail(), "the header counts 9 records, the file holds 3: d3pack repairs it");
  PatchByte(table_path_, 4, 3);
  PatchByte(table_path_, 7, 0x80);
  status = RefreshTableHeader(*table);
  EXPECT_EQ(status, kDamagedTable);
  EXPECT_EQ(status.detail(), "the header counts -2147483645 records, the file holds 3: d3pack repairs it");
  PatchByte(table_path_, 7, 0);
  PatchByte(table_path_, 4, 1);
  status = RefreshTableHeader(*table);
  EXPECT_EQ(status, kDamagedTable);
  EXPECT_EQ(table->record_count, 3);
  EXPECT_EQ(status.detail(), "the header counts 1 record, the file holds 3: d3pack repairs it");
}

TEST_F(DamagedFilesTest, ARefreshedHeaderThatChangedItsLengthsIsRefused) {
  auto table = Open(table_path_, 1);
  const auto header = table->header;
  const Bytes sound = ReadBytes(table_path_);
  const struct {
    int64_t offset;
    uint8_t value;
  } cases[] = {{10, 20}, {8, 0x90}, {7, 0x80}};
  for (const auto& c : cases) {
    WriteBytes(table_path_, sound);
    PatchByte(table_path_, c.offset, c.value);
    EXPECT_EQ(RefreshTableHeader(*table), kDamagedTable) << c.offset;
    EXPECT_EQ(table->header, header);
    EXPECT_EQ(table->record_count, 3);
  }
}

TEST_F(DamagedFilesTest, RecordBuffersShorterThanTheRecordAreRefused) {
  auto table = Open(table_path_, 1);
  const Bytes before = ReadBytes(table_path_);
  const RecordBuffer short_record(26, ' ');
  EXPECT_EQ(WriteRecord(*table, 1, short_record), kBufferTooSmall);
  EXPECT_EQ(InsertRecord(*table, kAppendAtEnd, short_record), kBufferTooSmall);
  EXPECT_EQ(InsertRecord(*table, 1, short_record), kBufferTooSmall);
  EXPECT_EQ(table->record_count, 3);
  EXPECT_EQ(ReadBytes(table_path_), before);

  RecordBuffer fifteen(15, 'z');
  char type = 0;
  std::string value = "stale";
  EXPECT_EQ(GetFieldText(*table, "NAME", type, fifteen, value), kOk);  // ends at byte 11
  EXPECT_EQ(GetFieldText(*table, "AMOUNT", type, fifteen, value), kBufferTooSmall);
  EXPECT_EQ(value, "");
  EXPECT_EQ(PutFieldText(*table, "AMOUNT", type, fifteen, "1"), kBufferTooSmall);
  EXPECT_EQ(fifteen, RecordBuffer(15, 'z'));
}

TEST_F(DamagedFilesTest, AbsurdNextBlocksAreRefusedByAppend) {
  const struct {
    const char* rule;
    int64_t offset;
    uint8_t value;
  } cases[] = {
      {"negative", 3, 0x80},
      {"block 0, where NextBlock itself lives", 0, 0},
      {"beyond the file's last block + 1 + the longest memo's 8 blocks", 0, 12},
      {"beyond what 32-bit offsets reach", 2, 0x40},
  };
  const Bytes sound = ReadBytes(memo_path_);
  for (const auto& c : cases) {
    WriteBytes(memo_path_, sound);
    PatchByte(memo_path_, c.offset, c.value);
    const Bytes damaged = ReadBytes(memo_path_);
    auto memo = OpenMemo(memo_path_);
    std::array<uint8_t, 8> text = {'t', 'e', 'x', 't', 0, 'x', 'x', 'x'};
    std::string block_text = "untouched";
    const DbStatus status = AppendMemo(*memo, text, block_text);
    EXPECT_EQ(status, kDamagedMemo) << c.rule;
    EXPECT_EQ(status.code(), kDamagedMemo) << c.rule;
    EXPECT_EQ(block_text, "untouched");
    EXPECT_EQ(text[4], 0) << "the caller's text was scanned: " << c.rule;
    EXPECT_EQ(ReadBytes(memo_path_), damaged) << c.rule;
  }
}

// 517 bytes are two blocks. A memo of exactly 512 bytes leaves NextBlock at 3; a power
// cut that kept block 0 and lost the longest memo's eight blocks of text leaves it at 11.
TEST_F(DamagedFilesTest, NextBlockPastTheLastBlockByOneLostMemoIsSound) {
  const Bytes sound = ReadBytes(memo_path_);
  for (const uint8_t next_block : {3, 11}) {
    WriteBytes(memo_path_, sound);
    PatchByte(memo_path_, 0, next_block);
    auto memo = OpenMemo(memo_path_);
    std::array<uint8_t, 2> text = {'z', 26};
    std::string block_text;
    EXPECT_EQ(AppendMemo(*memo, text, block_text), kOk) << int{next_block};
    std::string expected = std::to_string(next_block);
    expected.insert(0, 10 - expected.size(), ' ');
    EXPECT_EQ(block_text, expected);
  }
}

// A kill between a memo's text and its header leaves NextBlock below the blocks in use.
TEST_F(DamagedFilesTest, NextBlockBelowTheBlocksInUseAppendsAfterTheFileEnd) {
  PatchByte(memo_path_, 0, 1);  // "abc" at block 1, NextBlock still 1
  auto memo = OpenMemo(memo_path_);
  std::array<uint8_t, 5> text = {'n', 'e', 'x', 't', 26};
  std::string block_text;
  EXPECT_EQ(AppendMemo(*memo, text, block_text), kOk);
  EXPECT_EQ(block_text, "         2");
  EXPECT_EQ(memo->next_block, 3);
  const Bytes after = ReadBytes(memo_path_);
  EXPECT_EQ(after[0], 3);
  EXPECT_EQ(Bytes(after.begin() + 512, after.begin() + 517), (Bytes{'a', 'b', 'c', 26, 26}));
  std::array<uint8_t, 16> buffer{};
  EXPECT_EQ(ReadMemo(*memo, buffer, block_text), kOk);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{'n', 'e', 'x', 't', 26}));
}

TEST_F(DamagedFilesTest, LeftAlignedMemoReferencesAreRead) {
  auto memo = OpenMemo(memo_path_);
  for (std::string_view reference : {"1         ", "    1     "}) {
    std::array<uint8_t, 16> buffer{};
    EXPECT_EQ(ReadMemo(*memo, buffer, reference), kOk) << "[" << reference << "]";
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{'a', 'b', 'c', 26})) << "[" << reference << "]";
  }
}

TEST_F(DamagedFilesTest, MemoReferencesPastTheFileOrItsLimitsAreHandledSafely) {
  auto memo = OpenMemo(memo_path_);
  const Bytes before = ReadBytes(memo_path_);
  std::array<uint8_t, 64> buffer;
  buffer.fill('#');
  EXPECT_EQ(ReadMemo(*memo, buffer, "        99"), kOk);  // past the end: an empty memo
  EXPECT_EQ(buffer[0], 26);
  EXPECT_EQ(std::count(buffer.begin() + 1, buffer.end(), 0), 63);

  const struct {
    const char* block_text;
    DbStatus read, rewrite;
  } cases[] = {
      {"         0", kDamagedMemo, kDamagedMemo},
      // Block numbers reach as far as NextBlock's four bytes: past this small file's end
      // a reference reads as an empty memo and has nothing to rewrite.
      {"   4194304", kOk, kDamagedMemo},  // 4194304 x 512 = 2^31
      {"2147483647", kOk, kDamagedMemo},
      {"4294967295", kOk, kDamagedMemo},
      {"4294967296", kFieldNotFound, kFieldNotFound},  // no block NextBlock could name
      {"        99", kOk, kDamagedMemo},               // nothing to rewrite past the end
  };
  for (const auto& c : cases) {
    std::array<uint8_t, 4> text = {'n', 'e', 'w', 26};
    EXPECT_EQ(ReadMemo(*memo, buffer, c.block_text), c.read) << c.block_text;
    EXPECT_EQ(RewriteMemo(*memo, text, c.block_text), c.rewrite) << c.block_text;
  }
  std::span<uint8_t> empty;
  std::string block_text;
  EXPECT_EQ(AppendMemo(*memo, empty, block_text), kBufferTooSmall);
  EXPECT_EQ(RewriteMemo(*memo, empty, "         1"), kBufferTooSmall);
  EXPECT_EQ(ReadBytes(memo_path_), before);
}

TEST_F(DamagedFilesTest, AMemoFileCutShortReadsAsTextThatEndsWhereTheFileDoes) {
  Bytes file = ReadBytes(memo_path_);
  file.resize(file.size() - 2);  // "abc" without its end bytes
  WriteBytes(memo_path_, file);
  auto memo = OpenMemo(memo_path_);
  std::array<uint8_t, 16> buffer;
  buffer.fill('#');
  EXPECT_EQ(ReadMemo(*memo, buffer, "         1"), kOk);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{'a', 'b', 'c', 26, 0}));
}

}  // namespace
}  // namespace engine_test
