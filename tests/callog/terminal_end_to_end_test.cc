// dorven through a real terminal: started in tmux on a d3init directory, a call typed and
// saved with Ctrl-J, ESC at the main menu, exit status 0, and the stored record read back
// from D3.DBF with the engine; ESC with a call parked, Del in browse, the starts that
// fail with their reason on standard error, and a wait for another station's lock
// given up with ESC.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "callog/screens/lock_wait_notice.h"
#include "calls/station_lock.h"
#include "engine/locks.h"
#include "tests/support/held_region.h"
#include "dorven_pane.h"

namespace callog_test {
namespace {

// The lines scrolled above the pane hold the shell's screen once the program has ended.
constexpr auto kWithHistory = DorvenPane::Capture::kWithHistory;

// A data directory of five calls, made by the d3init program.
void MakeFiveCalls(const DataDir& dir) {
  ASSERT_EQ(std::system((kD3init + " --calls 5 " + dir.path() + " >/dev/null").c_str()), 0);
}

// dorven started in `tmux`, once it waits at its main menu.
void StartAtTheMainMenu(const DorvenPane& tmux) {
  ASSERT_EQ(tmux.StartDorven(), 0);
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(20))) << tmux.Screen();
}

// Keys by their send-keys names, and the text the screen shows once they are taken.
struct Step {
  std::string keys;
  std::string shown;
};
void TakeSteps(const DorvenPane& tmux, std::initializer_list<Step> steps) {
  for (const Step& step : steps) {
    tmux.Keys(step.keys);
    ASSERT_TRUE(tmux.WaitForText(step.shown)) << "after " << step.keys << ":\n" << tmux.Screen();
  }
}

TEST(TerminalEndToEnd, CallTypedAndSavedWithCtrlJThenEsc) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir(/*make_files=*/false);
  ASSERT_NO_FATAL_FAILURE(MakeFiveCalls(dir));
  DorvenPane tmux(dir.path(), "dorven-e2e-", kWithHistory);
  ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu(tmux));
  EXPECT_NE(tmux.Screen().find("CALL DORVEN ver 3.16np"), std::string::npos);

  tmux.Keys("t");
  ASSERT_TRUE(tmux.WaitForText("Timer <ON >", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Text("E2E Caller");
  tmux.Keys("Enter");
  tmux.Text("Terminal Co");
  ASSERT_TRUE(tmux.WaitForText("Company: Terminal Co", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Keys("C-j");
  ASSERT_TRUE(tmux.WaitForText("Log Record added. TIMER IS NOW TOGGLED OFF!", std::chrono::seconds(10)))
      << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(10))) << tmux.Screen();

  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");
  // The shell's screen is back, with the title line the program printed at its end
  // (the capture drops trailing blanks).
  const std::string after = tmux.Screen();
  EXPECT_EQ(after.rfind(" CALL DORVEN ver 3.16np\n", 0), 0u) << after;
  EXPECT_EQ(after.find("Browse"), std::string::npos) << after;

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[5].Trimmed(kCallerField), "E2E Caller");
  EXPECT_EQ(calls[5].Trimmed(kCompanyField), "Terminal Co");
  EXPECT_EQ(calls[5].values[kStartDateField].size(), 8u);
  EXPECT_EQ(ReadMemoText(dir, calls[5].values[kMemoField]), "");
}

TEST(TerminalEndToEnd, FilesThatCannotBeOpenedEndWithOneAndTheShellScreen) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir(/*make_files=*/false);  // no D3.DBF
  DorvenPane tmux(dir.path(), "dorven-e2e-", kWithHistory);
  ASSERT_EQ(tmux.StartDorven(), 0);
  ASSERT_TRUE(tmux.WaitForText("Problem Opening DBF's", std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(" ERROR WITH DBF FILES"), std::string::npos);
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "1\n");
  // The shell's screen is back, without the title: the program never started.
  const std::string after = tmux.Screen();
  EXPECT_EQ(after.find("CALL DORVEN"), std::string::npos) << after;
  EXPECT_EQ(after.find("ERROR WITH DBF FILES"), std::string::npos) << after;
  EXPECT_EQ(tmux.StandardError(), "dorven: D3.DBF: No such file or directory\n");
}

// A start that fails on the files NETDRIVE names: the box, exit status 1, and one line on
// standard error that names the file and the reason.
struct StartFailureCase {
  std::string name;
  std::function<void(const DataDir&)> spoil;  // done to a directory of five calls
  bool packer_holds;                          // the memo packer holds the files meanwhile
  std::string file;
  std::string reason;
  friend void PrintTo(const StartFailureCase& c, std::ostream* out) { *out << c.name; }
};

class StartFailure : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailure, NamesTheFileAndTheReasonOnStandardError) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  const StartFailureCase& c = GetParam();
  DataDir dir(/*make_files=*/false);
  ASSERT_NO_FATAL_FAILURE(MakeFiveCalls(dir));
  c.spoil(dir);
  StationLock packer;
  if (c.packer_holds) {
    ASSERT_TRUE(packer.TryExclusive(dir.Dbf()));
  }
  DorvenPane tmux(dir.path(), "dorven-e2e-", kWithHistory);
  ASSERT_EQ(tmux.StartDorven("export NETDRIVE=" + dir.path() + "\n"), 0);
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "1\n");
  EXPECT_EQ(tmux.StandardError(), "dorven: " + dir.path() + c.file + ": " + c.reason + "\n");
  EXPECT_EQ(tmux.Screen().find("ERROR WITH DBF FILES"), std::string::npos) << tmux.Screen();
}

void RemoveMemoFile(const DataDir& dir) { std::filesystem::remove(dir.Dbt()); }
// Root reads any file whatever its mode: a directory in its place cannot be opened by anyone.
void MemoFileAsADirectory(const DataDir& dir) {
  RemoveMemoFile(dir);
  std::filesystem::create_directory(dir.Dbt());
}
void KeepFiles(const DataDir&) {}
// The header counts 50 calls where the file holds five.
void CountFiftyCalls(const DataDir& dir) {
  std::fstream table(dir.Dbf(), std::ios::in | std::ios::out | std::ios::binary);
  table.seekp(4);
  table.put(50);
}

// One byte of the header changed: what the count then says.
std::function<void(const DataDir&)> PatchTable(std::streamoff offset, char value) {
  return [offset, value](const DataDir& dir) {
    std::fstream table(dir.Dbf(), std::ios::in | std::ios::out | std::ios::binary);
    table.seekp(offset);
    table.put(value);
  };
}
void MemoFileALinkToDevZero(const DataDir& dir) {
  RemoveMemoFile(dir);
  std::filesystem::create_symlink("/dev/zero", dir.Dbt());
}
void TableAFifo(const DataDir& dir) {
  std::filesystem::remove(dir.Dbf());
  ASSERT_EQ(::mkfifo(dir.Dbf().c_str(), 0600), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartFailure,
    ::testing::Values(
        StartFailureCase{"MemoFileMissing", RemoveMemoFile, false, "D3.DBT", "No such file or directory"},
        StartFailureCase{"MemoFileCannotBeOpened", MemoFileAsADirectory, false, "D3.DBT", "Is a directory"},
        StartFailureCase{"MemoPackerHoldsTheFiles", KeepFiles, true, "D3.DBF", "in use by the memo packer"},
        StartFailureCase{"HeaderCountsMoreCallsThanTheFileHolds", CountFiftyCalls, false, "D3.DBF",
                         "the header counts 50 records, the file holds 5: d3pack repairs it (error 530)"},
        // 445-byte call records: 4.8 million and more end past 2^31 - 1 bytes.
        StartFailureCase{"HeaderCountWithAHighByteFlipped", PatchTable(6, 0x4A), false, "D3.DBF",
                         "the header counts 4849669 records, the file holds 5: d3pack repairs it (error 530)"},
        StartFailureCase{"HeaderCountNegative", PatchTable(7, '\x80'), false, "D3.DBF",
                         "the header counts -2147483643 records, the file holds 5: d3pack repairs it (error 530)"},
        StartFailureCase{"HeaderCountsFewerCallsThanTheFileHolds", PatchTable(4, 2), false, "D3.DBF",
                         "the header counts 2 records, the file holds 5: d3pack repairs it (error 530)"},
        StartFailureCase{"TableWithoutFields", PatchTable(32, 13), false, "D3.DBF",
                         "the field directory holds no fields (error 530)"},
        StartFailureCase{"MemoFileALinkToDevZero", MemoFileALinkToDevZero, false, "D3.DBT", "not a regular file"},
        StartFailureCase{"TableAFifo", TableAFifo, false, "D3.DBF", "not a regular file"}),
    [](const ::testing::TestParamInfo<StartFailureCase>& info) { return info.param.name; });

// ESC with a call parked asks first; N keeps the program running with the call, which T
// brings back and Ctrl-J stores.
TEST(TerminalEndToEnd, EscWithACallParkedAsksAndNoKeepsTheCall) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir(/*make_files=*/false);
  ASSERT_NO_FATAL_FAILURE(MakeFiveCalls(dir));
  DorvenPane tmux(dir.path(), "dorven-e2e-", DorvenPane::Capture::kVisible);
  ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu(tmux));
  ASSERT_NO_FATAL_FAILURE(TakeSteps(tmux, {{"t", "Timer <ON >"}}));
  tmux.Text("Parked Caller");
  ASSERT_NO_FATAL_FAILURE(TakeSteps(tmux, {{"Escape", "You have ESCAPED from a record edit."},
                                           {"Escape", "A call is parked! Quit and lose it? [N]"}}));
  tmux.Keys("n");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Screen().find("Quit and lose it?") == std::string::npos; }))
      << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("You have ESCAPED from a record edit."), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "");  // still running

  ASSERT_NO_FATAL_FAILURE(
      TakeSteps(tmux, {{"t", "Caller: Parked Caller"}, {"C-j", "Log Record added. TIMER IS NOW TOGGLED OFF!"}}));
  tmux.Keys("Escape");  // nothing parked now: no question
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");
  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[5].Trimmed(kCallerField), "Parked Caller");
}

// Del in browse and Y: the call shown is marked deleted and browse shows the next one.
TEST(TerminalEndToEnd, DelInBrowseMarksTheCallDeleted) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir(/*make_files=*/false);
  ASSERT_NO_FATAL_FAILURE(MakeFiveCalls(dir));
  const std::vector<StoredCall> before = ReadCalls(dir);
  DorvenPane tmux(dir.path(), "dorven-e2e-", DorvenPane::Capture::kVisible);
  ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu(tmux));
  ASSERT_NO_FATAL_FAILURE(TakeSteps(tmux, {{"b", "ReadRec#   1"},
                                           {"Down", "ReadRec#   2"},
                                           {"DC", "Delete this call? [N]"},
                                           {"y", "ReadRec#   3"},
                                           {"Escape", "Browse <OFF>"}}));
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");
  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 5u);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].deleted, i == 1) << "record " << i + 1;
    EXPECT_EQ(calls[i].values, before[i].values) << "record " << i + 1;
  }
}

// Another station (a handle in this process) holds the table-header lock: the save
// waits, the notice shows, ESC gives up and parks the call; once the lock is let go, T
// and Ctrl-J store it.
TEST(TerminalEndToEnd, EscGivesUpAWaitForTheHeaderLockAndTheParkedCallIsStoredLater) {
  ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir(/*make_files=*/false);
  ASSERT_NO_FATAL_FAILURE(MakeFiveCalls(dir));
  DorvenPane tmux(dir.path(), "dorven-e2e-", kWithHistory);
  ASSERT_EQ(tmux.StartDorven("", "/N"), 0);
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(20))) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(TakeSteps(tmux, {{"t", "Timer <ON >"}}));
  tmux.Text("Held Caller");
  ASSERT_TRUE(tmux.WaitForText("Held Caller", std::chrono::seconds(10))) << tmux.Screen();

  test_support::HeldRegion other(dir.Dbf(), kHeaderLockOffset, kHeaderLockLength);
  tmux.Keys("C-j");
  ASSERT_TRUE(tmux.WaitForText(std::string(kLockWaitNoticeText), std::chrono::seconds(30))) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(TakeSteps(tmux, {{"Escape", "Browse <OFF>"}}));
  EXPECT_NE(tmux.Screen().find("Timer <ON >"), std::string::npos) << "the call is parked:\n" << tmux.Screen();
  EXPECT_EQ(ReadCalls(dir).size(), 5u);

  other.Release();
  ASSERT_NO_FATAL_FAILURE(
      TakeSteps(tmux, {{"t", "Caller: Held Caller"}, {"C-j", "Log Record added. TIMER IS NOW TOGGLED OFF!"}}));
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Keys("Escape");  // nothing parked now: no question
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "0\n");
  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 6u) << "stored once";
  EXPECT_EQ(calls[5].Trimmed(kCallerField), "Held Caller");
}

}  // namespace
}  // namespace callog_test
