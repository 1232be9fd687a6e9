// A store where the file format itself ends (the memo file's last block, the table's
// last record number), on sparse call files: the error box says which file is full,
// the entry is parked with everything typed, and neither file has changed.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calls/call_table_layout.h"
#include "engine/byte_coding.h"
#include "find_browse_fixture.h"
#include "tests/support/four_bytes.h"

namespace callog_test {
namespace {

using test_support::PutFour;

// Gives at most the first 512 bytes, or fewer when the file is shorter, since the buffer is cut to
// what was actually read. The test compares only this much because the grown memo file is about 2
// TB long.
std::vector<char> Head(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes(512);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

struct FullCase {
  const char* name;
  bool memo_full;  // else the table
  // Must be three characters wide: " Error #", the code and the full stop together fill the 12
  // columns compared on row 15.
  const char* code;
  const char* box;
};
void PrintTo(const FullCase& c, std::ostream* out) { *out << c.name; }

class FullFilesStore : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullFilesStore, BoxSaysWhichFileIsFullAndTheEntryIsParked) {
  const FullCase& c = GetParam();
  DataDir dir;
  if (c.memo_full) {
    // Held in 64 bits so that the product with 512 below, 2,199,023,255,040, does not wrap.
    constexpr int64_t kLastBlock = UINT32_MAX;
    // The file now ends exactly where block 4294967295 would begin. Growing it this way writes no
    // data, so it takes little disk space where sparse files are supported.
    std::filesystem::resize_file(dir.Dbt(), static_cast<uintmax_t>(kLastBlock * 512));
    PutFour(dir.Dbt(), 0, static_cast<uint32_t>(kLastBlock));
  } else {
    constexpr int64_t kRecords = INT32_MAX;
    // The extra byte is the place of the end mark that follows a DBF's last record.
    std::filesystem::resize_file(dir.Dbf(),
                                 static_cast<uintmax_t>(kCallHeaderLength + kRecords * kCallRecordLength + 1));
    // A DBF header keeps its record count at offset 4, and it has to agree with the new length.
    PutFour(dir.Dbf(), 4, static_cast<uint32_t>(kRecords));
  }
  // Measured after the growing and before the station opens the files, so a later difference can
  // come only from the station's run.
  const uintmax_t table_size = std::filesystem::file_size(dir.Dbf());
  const uintmax_t memo_size = std::filesystem::file_size(dir.Dbt());
  const std::vector<char> table_head = Head(dir.Dbf());
  const std::vector<char> memo_head = Head(dir.Dbt());

  Station station(dir.path(), Day(1994, 3, 8), At(11, 0, 5), {{"NETNAME", "ANNE"}});
  station.Open();
  station.Type("FULL CALLER");
  station.Key(kKeyEnter);
  station.Type("Full Co");
  station.Key(kKeyCtrlEnter);
  station.program.RunEntry();

  const platform::ScreenMemory screen = test_support::LastErrorBoxFrame(station.console.PausedFrames());
  EXPECT_EQ(screen.RowText(13).substr(20, 22), " ERROR WITH DBF FILES ");
  EXPECT_EQ(screen.RowText(15).substr(26, 12), std::string(" Error #") + c.code + ".");
  const std::string box = c.box;
  EXPECT_EQ(screen.RowText(17).substr(20, box.size()), box);
  // An assertion that stops the test, as the next lines dereference the parked entry.
  ASSERT_TRUE(station.program.Parked().has_value());
  EXPECT_EQ(TrimRight(station.program.Parked()->values[kCallerField]), "FULL CALLER");
  EXPECT_EQ(TrimRight(station.program.Parked()->values[kCompanyField]), "Full Co");
  // Closing comes before the comparisons so that they also cover anything written on close.
  station.Close();

  EXPECT_EQ(std::filesystem::file_size(dir.Dbf()), table_size);
  EXPECT_EQ(std::filesystem::file_size(dir.Dbt()), memo_size);
  EXPECT_EQ(Head(dir.Dbf()), table_head);
  EXPECT_EQ(Head(dir.Dbt()), memo_head);
}

INSTANTIATE_TEST_SUITE_P(Formats, FullFilesStore,
                         ::testing::Values(FullCase{"MemoFile", true, "533", " Not Stored: the memo file is full! "},
                                           FullCase{"Table", false, "534", " Not Stored: the table is full! "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace callog_test
