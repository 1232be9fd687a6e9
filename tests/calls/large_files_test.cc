// Call files past 2 GiB and 4 GiB, made sparse (the size set, nothing written) with a
// header that counts them: a store lands where its offsets say, reads back, and shows
// in a run as find reads it; where the format itself ends the store is refused with
// its own status and leaves both files as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/byte_coding.h"
#include "engine/status_text.h"
#include "store_fixture.h"
#include "tests/support/four_bytes.h"

namespace store_test {
namespace {

using test_support::PutFour;

constexpr int64_t kGiB = int64_t{1} << 30;

std::vector<uint8_t> BytesAt(const std::string& path, int64_t offset, size_t length) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(offset);
  std::vector<uint8_t> bytes(length);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

uint32_t FourAt(const std::string& path, int64_t offset) {
  const std::vector<uint8_t> bytes = BytesAt(path, offset, 4);
  EXPECT_EQ(bytes.size(), 4u) << path;
  if (bytes.size() != 4) return 0;
  return UnsignedLongFromBytes(std::span<const uint8_t, 4>(bytes.data(), 4));
}

struct CallTableShape {
  int64_t header_length = 0;
  int64_t record_length = 0;
};

CallTableShape ShapeOf(const TempDir& dir) {
  std::unique_ptr<TableHandle> table;
  EXPECT_EQ(OpenTable(dir.Dbf(), 0, table), kOk);
  if (!table) return {};
  const CallTableShape shape{table->HeaderLength(), table->RecordLength()};
  EXPECT_EQ(CloseTable(table), kOk);
  return shape;
}

// The memo file grown to `next_block` whole blocks, NextBlock naming the block after them.
void GrowMemo(const TempDir& dir, int64_t next_block) {
  std::filesystem::resize_file(dir.Dbt(), static_cast<uintmax_t>(next_block) * kMemoBlockSize);
  PutFour(dir.Dbt(), 0, static_cast<uint32_t>(next_block));
}

// The table grown to `count` records (zeros) and its end byte, the header counting them.
void GrowTable(const TempDir& dir, const CallTableShape& shape, int64_t count) {
  std::filesystem::resize_file(dir.Dbf(),
                               static_cast<uintmax_t>(shape.header_length + count * shape.record_length + 1));
  PutFour(dir.Dbf(), kRecordCountOffset, static_cast<uint32_t>(count));
}

// The record count whose next record holds byte `at` of the file (or starts there).
int64_t CountReaching(const CallTableShape& shape, int64_t at) {
  return (at - shape.header_length) / shape.record_length;
}

struct LargeCase {
  const char* name;
  int64_t next_block;  // 0: the fresh memo file's
  int64_t records;     // -1: none; else the records counted, given in whole
  int64_t table_at;    // or, when records is -1 and this is not 0: the next record holds this byte
  size_t memo_length;  // the memo's text
  DbStatusCode status;
};
void PrintTo(const LargeCase& c, std::ostream* out) { *out << c.name; }

class LargeFilesTest : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeFilesTest, StoreLandsWhereItsOffsetsSayOrIsRefusedWhereTheFormatEnds) {
  const LargeCase& c = GetParam();
  TempDir dir;
  MakeCallFiles(dir);
  const CallTableShape shape = ShapeOf(dir);
  ASSERT_GT(shape.record_length, 0);
  if (c.next_block > 0) GrowMemo(dir, c.next_block);
  int64_t records = c.records >= 0 ? c.records : 0;
  if (c.records < 0 && c.table_at > 0) records = CountReaching(shape, c.table_at);
  if (records > 0) GrowTable(dir, shape, records);
  const int64_t start_block = c.next_block > 0 ? c.next_block : 1;
  const uintmax_t memo_size = std::filesystem::file_size(dir.Dbt());
  const uintmax_t table_size = std::filesystem::file_size(dir.Dbf());
  const std::vector<uint8_t> table_head = BytesAt(dir.Dbf(), 0, kHeaderSize);

  Station station(dir, true);
  station.Open();
  const std::string memo(c.memo_length, 'm');
  const StoreOutcome outcome = station.AppendNewCall("LARGE", memo);

  if (c.status != kOk) {
    EXPECT_EQ(outcome.kind, StoreOutcome::kFailed);
    EXPECT_EQ(outcome.failure.status, c.status);
    const std::string said = c.status == kMemoFull ? "the memo file is full" : "the table is full";
    EXPECT_EQ(DescribeStatus(outcome.failure.status), said + " (error " + std::to_string(c.status) + ")");
    EXPECT_EQ(StepBoxText(outcome.failure), " Not Stored: " + said + "! ");
    ASSERT_EQ(station.store.Close(), kOk);
    EXPECT_EQ(std::filesystem::file_size(dir.Dbt()), memo_size);
    EXPECT_EQ(std::filesystem::file_size(dir.Dbf()), table_size);
    EXPECT_EQ(FourAt(dir.Dbt(), 0), static_cast<uint32_t>(start_block));
    EXPECT_EQ(BytesAt(dir.Dbf(), 0, kHeaderSize), table_head);
    return;
  }

  ASSERT_EQ(outcome.kind, StoreOutcome::kStored) << DescribeStatus(outcome.failure.status);
  const int32_t rec_no = static_cast<int32_t>(records + 1);
  EXPECT_EQ(outcome.rec_no, rec_no);
  // The memo at its block's offset, NextBlock past it; the record at its offset, counted.
  const int64_t memo_blocks = static_cast<int64_t>(c.memo_length + 1) / kMemoBlockSize + 1;
  EXPECT_EQ(FourAt(dir.Dbt(), 0), static_cast<uint32_t>(start_block + memo_blocks));
  const std::vector<uint8_t> stored = BytesAt(dir.Dbt(), start_block * kMemoBlockSize, c.memo_length + 2);
  EXPECT_EQ(std::string(stored.begin(), stored.end()), memo + "\x1a\x1a");
  EXPECT_EQ(FourAt(dir.Dbf(), kRecordCountOffset), static_cast<uint32_t>(rec_no));
  const int64_t record_at = shape.header_length + records * shape.record_length;
  EXPECT_EQ(std::filesystem::file_size(dir.Dbf()), static_cast<uintmax_t>(record_at + shape.record_length + 5));
  const std::vector<uint8_t> first = BytesAt(dir.Dbf(), record_at, 6);
  EXPECT_EQ(std::string(first.begin(), first.end()), " LARGE");

  // Read back as browse loads it, and in a run as find reads the newest records.
  const LoadedCall loaded = station.store.Load(rec_no);
  ASSERT_TRUE(loaded.Live());
  EXPECT_EQ(Trimmed(loaded.values[kCallerField]), "LARGE");
  EXPECT_EQ(loaded.values[kMemoField], BlockTextOf(start_block));
  MemoBuffer read_back{};
  EXPECT_FALSE(station.store.LoadMemo(loaded.values[kMemoField], read_back).has_value());
  EXPECT_EQ(MemoTextOf(read_back), memo);
  LoadedRun run;
  const int32_t first_in_run = rec_no > 1 ? rec_no - 1 : 1;
  station.store.LoadRun(first_in_run, rec_no - first_in_run + 1, run);
  LoadedCall from_run;
  station.store.TakeFromRun(run, rec_no, from_run);
  ASSERT_TRUE(from_run.Live());
  EXPECT_EQ(Trimmed(from_run.values[kCallerField]), "LARGE");
  ASSERT_EQ(station.store.Close(), kOk);
}

constexpr int64_t kBlocksIn2GiB = int64_t{1} << 22;
constexpr int64_t k2To31 = int64_t{1} << 31;
constexpr int64_t k2To32 = int64_t{1} << 32;

INSTANTIATE_TEST_SUITE_P(Sizes, LargeFilesTest,
                         ::testing::Values(
                             // The memo file: NextBlock around 2 GiB, 2^31 blocks and the last block NextBlock names.
                             LargeCase{"MemoCrossing2GiB", kBlocksIn2GiB - 1, -1, 0, 600, kOk},
                             LargeCase{"MemoAt2GiB", kBlocksIn2GiB, -1, 0, 10, kOk},
                             LargeCase{"MemoPast2GiB", kBlocksIn2GiB + 1, -1, 0, 10, kOk},
                             LargeCase{"MemoBelowBlock2To31", k2To31 - 1, -1, 0, 10, kOk},
                             LargeCase{"MemoAtBlock2To31", k2To31, -1, 0, 10, kOk},
                             LargeCase{"MemoEndingAtTheLastBlock", k2To32 - 2, -1, 0, 10, kOk},
                             LargeCase{"MemoPastTheLastBlock", k2To32 - 2, -1, 0, 600, kMemoFull},
                             LargeCase{"MemoFileFull", k2To32 - 1, -1, 0, 10, kMemoFull},
                             // The table: the next record around 2 GiB and 4 GiB, and the last record number.
                             LargeCase{"RecordCrossing2GiB", 0, -1, 2 * kGiB, 10, kOk},
                             LargeCase{"RecordPast2GiB", 0, -1, 2 * kGiB + 4096, 10, kOk},
                             LargeCase{"RecordCrossing4GiB", 0, -1, 4 * kGiB, 10, kOk},
                             LargeCase{"RecordPast4GiB", 0, -1, 4 * kGiB + 4096, 10, kOk},
                             LargeCase{"LastRecordNumber", 0, INT32_MAX - 1, 0, 10, kOk},
                             LargeCase{"TableFull", kBlocksIn2GiB + 1, INT32_MAX, 0, 10, kTableFull}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace store_test
