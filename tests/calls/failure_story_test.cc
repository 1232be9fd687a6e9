// The story of a failure travels in the status from the file step that failed to the
// line that names it: the file's path and the system's reason, or the damage found.
// Another file operation that fails before the line is made changes nothing of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "calls/failure_cause.h"
#include "engine/status_text.h"
#include "engine/table.h"
#include "store_fixture.h"

namespace store_test {
namespace {

void PatchTable(const TempDir& dir, std::streamoff offset, char value) {
  std::fstream table(dir.Dbf(), std::ios::in | std::ios::out | std::ios::binary);
  table.seekp(offset);
  table.put(value);
}

// A file step that fails on another file, with the numbers the cases fail with: what
// a program might do between the failure and the line that names it.
void FailElsewhere(const TempDir& dir) {
  std::unique_ptr<TableHandle> table;
  EXPECT_EQ(OpenTable((dir.path() / "none" / "D3.DBF").string(), 1, table), kDosPathNotFound);
  std::filesystem::create_directory(dir.path() / "other.dbt");
  platform::File file;
  EXPECT_EQ(platform::OpenFile((dir.path() / "other.dbt").string(), file), kDosAccessDenied);
  std::filesystem::create_directory_symlink("loop", dir.path() / "loop");
  EXPECT_EQ(platform::OpenFile((dir.path() / "loop" / "x").string(), file), kDosPathNotFound);
}

TEST(FailureStoryTest, TheStatusOfAFailedOpenNamesItsFileAndReason) {
  const struct {
    const char* name;
    std::function<void(const TempDir&)> spoil;
    bool memo;  // the memo file's open fails, not the table's
    DbStatusCode code;
    int error_number;
    bool not_regular;
    std::string reason;
  } cases[] = {
      {"memo file a directory",
       [](const TempDir& dir) {
         std::filesystem::remove(dir.Dbt());
         std::filesystem::create_directory(dir.Dbt());
       },
       true, kDosAccessDenied, EISDIR, false, "Is a directory"},
      {"memo file missing", [](const TempDir& dir) { std::filesystem::remove(dir.Dbt()); }, true, kDosFileNotFound,
       ENOENT, false, "No such file or directory"},
      {"table a link to itself",
       [](const TempDir& dir) {
         std::filesystem::remove(dir.Dbf());
         std::filesystem::create_symlink("D3.DBF", dir.Dbf());
       },
       false, kDosPathNotFound, ELOOP, false, "Too many levels of symbolic links"},
      {"table a FIFO",
       [](const TempDir& dir) {
         std::filesystem::remove(dir.Dbf());
         ASSERT_EQ(::mkfifo(dir.Dbf().c_str(), 0600), 0);
       },
       false, kDosAccessDenied, 0, true, "not a regular file"},
      {"table cut inside its header", [](const TempDir& dir) { std::filesystem::resize_file(dir.Dbf(), 20); }, false,
       kShortRead, 0, false, "the file ends before the data (error 100)"},
      {"table counting 50 calls", [](const TempDir& dir) { PatchTable(dir, 4, 50); }, false, kDamagedTable, 0, false,
       "the header counts 50 records, the file holds 2: d3pack repairs it (error 530)"},
      {"table without fields", [](const TempDir& dir) { PatchTable(dir, 32, 13); }, false, kDamagedTable, 0, false,
       "the field directory holds no fields (error 530)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeCallFiles(dir);
    AddPlainRecords(dir, 2);
    c.spoil(dir);
    Station station(dir);
    const DbStatus status = station.store.Open();
    FailElsewhere(dir);
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.error_number(), c.error_number);
    EXPECT_EQ(status.not_regular(), c.not_regular);
    const bool damage = c.code == kDamagedTable;
    EXPECT_EQ(status.path(), damage ? "" : c.memo ? dir.Dbt() : dir.Dbf());
    const FailureCause cause = CauseOf(status, station.store.FailedPath());
    EXPECT_EQ(cause.file, c.memo ? dir.Dbt() : dir.Dbf());
    EXPECT_EQ(cause.reason, c.reason);
    if (damage) {
      EXPECT_EQ(DescribeStatus(status), c.reason);
    }
  }
}

// A store that fails at a file step answers that step's file, and a status kept and
// shown later still says it.
TEST(FailureStoryTest, AFailedStoreNamesTheFileItCouldNotWrite) {
  const struct {
    const char* file;
    platform::FileOp op;
    DbStatusCode fault;
    std::string reason;
  } cases[] = {
      {"D3.DBT", platform::FileOp::kWrite, kShortWrite, "short write or disk full (error 101)"},
      {"D3.DBF", platform::FileOp::kWrite, kShortWrite, "short write or disk full (error 101)"},
      {"D3.DBF", platform::FileOp::kFlush, platform::kGeneralFailure, "general failure (error 31)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.reason);
    TempDir dir;
    MakeCallFiles(dir);
    Station station(dir);
    station.Open();
    const std::string failing = (dir.path() / c.file).string();
    StoreOutcome outcome;
    {
      FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
        if (op == c.op && path == failing) return c.fault;
        return 0;
      });
      outcome = station.AppendNewCall("SMITH", "A memo");
    }
    ASSERT_EQ(outcome.kind, StoreOutcome::kFailed);
    const DbStatus kept = outcome.failure.status;
    FailElsewhere(dir);
    EXPECT_EQ(kept.code(), c.fault);
    EXPECT_EQ(kept.path(), failing);
    const FailureCause cause = CauseOf(kept, "elsewhere");
    EXPECT_EQ(cause.file, failing);
    EXPECT_EQ(cause.reason, c.reason);
  }
}

// The story is the status's own: copies keep it, a success has none.
TEST(FailureStoryTest, CopiesKeepTheStoryAndASuccessHasNone) {
  DbStatus ok = kOk;
  EXPECT_TRUE(ok.path().empty());
  EXPECT_TRUE(ok.detail().empty());
  EXPECT_EQ(ok.error_number(), 0);

  const DbStatus failed = DbStatus::IoError(kDosAccessDenied, "/calls/D3.DBF", EACCES);
  DbStatus copy = failed;
  EXPECT_EQ(copy.path(), "/calls/D3.DBF");
  EXPECT_EQ(copy.error_number(), EACCES);
  copy = DbStatus::Damaged(kDamagedTable, "the field directory holds no fields");
  EXPECT_TRUE(copy.path().empty()) << "a new story replaces the old one whole";
  EXPECT_EQ(copy.error_number(), 0);
  EXPECT_EQ(copy.detail(), "the field directory holds no fields");
  EXPECT_EQ(failed.path(), "/calls/D3.DBF") << "the copy was its own";
  copy = ok;
  EXPECT_EQ(copy, kOk);
  EXPECT_TRUE(copy.detail().empty());
  copy = kNotATable;
  EXPECT_TRUE(copy.detail().empty());
  EXPECT_EQ(DescribeStatus(copy), "not a dBase III table (error 501)");
}

}  // namespace
}  // namespace store_test
