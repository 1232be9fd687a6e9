// Opening and closing the call table and its memo file.
#include <gtest/gtest.h>

#include "screen/call_files_screen.h"
#include "store_fixture.h"

namespace store_test {
namespace {

// Opens and closes the call files through the functions that also report on the screen, then
// compares the answered status with the screen cells, the message box and the number of beeps. The
// first test takes the path without errors, from opening to a second close that finds nothing
// open. The other two make one step fail: opening, by damaging the files before the station
// touches them, and closing, by a hook that answers file operations with an error. In both, a
// failure must give one beep and one box.
TEST(CallFilesTest, OpeningShowsTheNoteAndSetsTheMemoSize) {
  TempDir dir;
  MakeCallFiles(dir);
  Station station(dir);
  ASSERT_EQ(OpenCallFilesShown(station.store, station.screen), kOk);
  ASSERT_TRUE(station.store.MemoFile());
  EXPECT_EQ(station.store.MemoFile()->options.max_memo_size, kMemoBufferSize);
  EXPECT_EQ(station.Text(5, 25, 29), " Please Wait - Opening Files ");
  EXPECT_EQ(station.tk.screen.Memory().At(5, 25).attr, 0x6F);
  EXPECT_EQ(station.tk.screen.Memory().At(5, 53).attr, 0x6F);  // the closing blank too
  ASSERT_TRUE(station.store.Table() && station.store.MemoFile());
  EXPECT_EQ(station.store.Table()->share_mode, 32);  // open mode 1
  EXPECT_EQ(station.store.MemoFile()->share_mode, 32);
  EXPECT_EQ(station.console.beeps, 0);

  EXPECT_EQ(CloseCallFilesShown(station.store, station.screen), kOk);
  EXPECT_EQ(station.Text(5, 25, 27), "Please Wait - Closing Files");
  EXPECT_EQ(station.tk.screen.Memory().At(5, 25).attr, 0x71);
  EXPECT_FALSE(station.store.Table());
  EXPECT_FALSE(station.store.MemoFile());
  EXPECT_EQ(station.console.beeps, 0);
  EXPECT_EQ(CloseCallFilesShown(station.store, station.screen), kOk);  // nothing left open: nothing to report
  EXPECT_EQ(station.console.beeps, 0);
}

TEST(CallFilesTest, AFileThatCannotBeOpenedShowsTheBoxAndAnswersItsStatus) {
  const struct {
    std::string_view name;
    void (*damage)(const TempDir&);
    DbStatus status;
    bool table_open;  // a table opened before the memo file failed stays open
  } cases[] = {
      {"no table", [](const TempDir& dir) { std::filesystem::remove(dir.Dbf()); }, kDosFileNotFound, false},
      {"no memo file", [](const TempDir& dir) { std::filesystem::remove(dir.Dbt()); }, kDosFileNotFound, true},
      {"not a table",
       [](const TempDir& dir) {
         // The file keeps its name and its other bytes; only the version byte at its start
         // changes, and that alone must make the open answer kNotATable.
         platform::File file;
         ASSERT_EQ(platform::OpenFile(dir.Dbf(), file), 0);
         const uint8_t version = 0x30;
         ASSERT_EQ(platform::WriteAll(file, std::span<const uint8_t>(&version, 1)), 0);
         ASSERT_EQ(platform::CloseFile(file), 0);
       },
       kNotATable, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeCallFiles(dir);
    // The damage has to be done before the open. A failed ASSERT inside the lambda leaves only the
    // lambda, so the test would still go on to the open.
    c.damage(dir);
    Station station(dir);
    EXPECT_EQ(OpenCallFilesShown(station.store, station.screen), c.status);
    EXPECT_EQ(station.console.beeps, 1);
    EXPECT_EQ(station.BoxMessage(), "Problem Opening DBF's");
    EXPECT_FALSE(station.store.MemoFile());
    EXPECT_EQ(station.store.Table() != nullptr, c.table_open);
    // The failed open left the count at one beep and the check below expects 0, so this also has
    // to reset the count.
    station.ClearScreen();
    // Closing after a failed open must succeed quietly, whether the table stayed open or nothing
    // did.
    EXPECT_EQ(CloseCallFilesShown(station.store, station.screen), kOk);
    EXPECT_EQ(station.console.beeps, 0);
  }
}

TEST(CallFilesTest, AFailedCloseIsShownOnceWithTheTablesStatusFirst) {
  const struct {
    std::string_view name;
    // What the hook answers for each file's close; 0 reports no error.
    platform::IoStatus memo_close, table_close;
    DbStatus shown;
  } cases[] = {
      {"memo file", kDosInvalidHandle, 0, kDosInvalidHandle},
      {"table", 0, kDosAccessDenied, kDosAccessDenied},
      {"both", kDosInvalidHandle, kDosAccessDenied, kDosAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeCallFiles(dir);
    Station station(dir);
    ASSERT_EQ(OpenCallFilesShown(station.store, station.screen), kOk);
    DbStatus status = kOk;
    {
      // The hook lives only for this block, so the open above runs without it. Operations other
      // than a close get 0, and any close of a file not ending in D3.DBT gets the table's status.
      FaultHook hook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
        if (op != platform::FileOp::kClose) return 0;
        return EndsWith(path, "D3.DBT") ? c.memo_close : c.table_close;
      });
      status = CloseCallFilesShown(station.store, station.screen);
    }
    EXPECT_EQ(status, c.shown);
    // With both closes failing there is still one beep, and the box shows the table's status.
    EXPECT_EQ(station.console.beeps, 1);
    EXPECT_EQ(station.BoxMessage(), "Problem Closing DBF's.");
    // The number is padded to three columns, so the text fills the 12 cells read: a status of 5
    // gives " Error #  5." and one of 12 gives " Error # 12.".
    EXPECT_EQ(station.BoxText(15, 27, 12),
              " Error #" + std::string(c.shown < 10 ? "  " : " ") + std::to_string(c.shown) + ".");
  }
}

}  // namespace
}  // namespace store_test
