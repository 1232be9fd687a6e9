// Start-up: the option table, the data paths from NETDRIVE, the memory check, and the
// ways out of the program with their exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "callog/program_options.h"
#include "calls/station_lock.h"
#include "callog_fixture.h"
#include "platform/heap.h"

namespace callog_test {
namespace {

// One set of start-up parameters and the modes it must give. The letters work in opposite
// directions: N turns network mode on, while P and T turn off printing and text files, which are
// on without a parameter.
struct OptionCase {
  std::vector<std::string> parameters;
  bool network;
  bool print;
  bool text_file;
};

class OptionTable : public ::testing::TestWithParam<OptionCase> {};

// The settings are read without calling Start(), so the options must already be applied once the
// Station is built.
TEST_P(OptionTable, SetsTheModes) {
  const OptionCase& c = GetParam();
  Station station("", Day(1994, 3, 7), At(9, 0), {}, c.parameters);
  const ProgramSettings& settings = station.program.Settings();
  EXPECT_EQ(settings.options.network_mode, c.network);
  EXPECT_EQ(settings.options.print_enabled, c.print);
  EXPECT_EQ(settings.options.text_file_enabled, c.text_file);
  EXPECT_EQ(settings.files.network, c.network);  // the record store locks and refreshes
}

// Letters count only as one of the exact spellings, all upper or all lower case: /NPT gives
// network on, print off and text files off, while /Nt leaves the defaults. /NPTXXXXX has nine
// characters; cut to eight it is still /NPTXXXX, so the cut must not turn it into /NPT.
INSTANTIATE_TEST_SUITE_P(
    Spellings, OptionTable,
    ::testing::Values(OptionCase{{}, false, true, true}, OptionCase{{"/N"}, true, true, true},
                      OptionCase{{"/n"}, true, true, true}, OptionCase{{"/P"}, false, false, true},
                      OptionCase{{"/p"}, false, false, true}, OptionCase{{"/T"}, false, true, false},
                      OptionCase{{"/t"}, false, true, false}, OptionCase{{"/NP"}, true, false, true},
                      OptionCase{{"/np"}, true, false, true}, OptionCase{{"/NT"}, true, true, false},
                      OptionCase{{"/nt"}, true, true, false}, OptionCase{{"/PT"}, false, false, false},
                      OptionCase{{"/pt"}, false, false, false}, OptionCase{{"/NPT"}, true, false, false},
                      OptionCase{{"/npt"}, true, false, false},
                      // Mixed letters match nothing; only the first parameter is read.
                      OptionCase{{"/Nt"}, false, true, true}, OptionCase{{"/Np"}, false, true, true},
                      OptionCase{{"/N", "/T"}, true, true, true}, OptionCase{{"/X"}, false, true, true},
                      OptionCase{{"/X", "/N"}, false, true, true}, OptionCase{{"/NPTXXXXX"}, false, true, true},
                      OptionCase{{"N"}, false, true, true}, OptionCase{{""}, false, true, true}));

TEST(OptionText, IsCutToEightCharacters) {
  EXPECT_EQ(ReadProgramOption("/NPT"), (ProgramOptions{true, false, false}));
  // The x is the ninth character and is dropped. The four blanks before it are not trimmed away,
  // so the text does not become /npt and the defaults come back.
  EXPECT_EQ(ReadProgramOption("/npt    x"), ProgramOptions{});  // "/npt    " is no spelling
}

// A whole run that stores one call with `caller` and ends with ESC.
void StoreOneCall(Station& station, std::string_view caller) {
  // The keys are all queued first, because Start() runs the program to its end and takes them from
  // the script. T opens a new call with the caller field first, so the text typed next lands
  // there.
  station.Type("T");
  station.Type(caller);
  // Ctrl-Enter stores the call, which leaves nothing parked; the one ESC after it then ends the
  // program without a question.
  station.Key(kKeyCtrlEnter);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.program.Start(), 0);
  EXPECT_TRUE(station.console.ScriptDone());
}

TEST(DataPaths, ComeFromNetdrive) {
  // With NETDRIVE empty the names stay bare, so the files are looked for in the current directory.
  Station unset("", Day(1994, 3, 7), At(9, 0));
  EXPECT_EQ(unset.program.Settings().files.table_path, "D3.DBF");
  EXPECT_EQ(unset.program.Settings().files.memo_path, "D3.DBT");

  // NETDRIVE is a directory, whatever its name ends with.
  Station drive("F:\\DATA\\", Day(1994, 3, 7), At(9, 0));
  // A backslash does not count as the closing separator: the slash is added after it all the same.
  EXPECT_EQ(drive.program.Settings().files.table_path, "F:\\DATA\\/D3.DBF");
  EXPECT_EQ(drive.program.Settings().files.memo_path, "F:\\DATA\\/D3.DBT");

  // Nothing is cut: a deep directory opens its own files and takes the call.
  DataDir deep(/*make_files=*/true, 60);
  // Guards the case itself: with a shorter path the checks below would pass without trying a deep
  // directory.
  ASSERT_GE(deep.path().size(), 60u);
  Station long_drive(deep.path(), Day(1994, 3, 7), At(9, 0));
  EXPECT_EQ(long_drive.program.Settings().net_drive, deep.path());
  EXPECT_EQ(long_drive.program.Settings().files.table_path, deep.Dbf());
  EXPECT_EQ(long_drive.program.Settings().files.memo_path, deep.Dbt());
  StoreOneCall(long_drive, "Deep caller");

  // Named without its slash, the directory gets one.
  Station no_slash(deep.path().substr(0, deep.path().size() - 1), Day(1994, 3, 7), At(9, 0));
  // The settings keep the completed form, so both spellings of the directory give the same
  // net_drive and the same file paths.
  EXPECT_EQ(no_slash.program.Settings().net_drive, deep.path());
  EXPECT_EQ(no_slash.program.Settings().files.table_path, deep.Dbf());
  StoreOneCall(no_slash, "No slash caller");

  // Both runs wrote to one directory. Two records in the order of the runs show that the second
  // station appended to the first one's table and did not open another.
  const std::vector<StoredCall> calls = ReadCalls(deep);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "Deep caller");
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "No slash caller");
}

// The prefix is worked out from the text alone: an existing directory, a missing one and a plain
// file are treated alike. Empty stays empty, since a slash there would point at the root, and a
// closing slash is not doubled.
TEST(DataPaths, DirectoryPrefixAddsTheSlashWhetherOrNotTheDirectoryExists) {
  const DataDir dir(/*make_files=*/false);
  const std::string no_slash = dir.path().substr(0, dir.path().size() - 1);
  const std::string file = dir.path() + "plain";
  std::ofstream(file) << "not a directory";
  const struct {
    std::string netdrive;
    std::string prefix;
  } cases[] = {
      {"", ""},
      {dir.path(), dir.path()},
      {no_slash, dir.path()},
      {no_slash + "-missing", no_slash + "-missing/"},  // the message names the path meant
      {file, file + "/"},                               // the open then says it is no directory
      {"/srv/nodir", "/srv/nodir/"},
      {"/", "/"},
      {"F:\\DATA", "F:\\DATA/"},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryPrefix(c.netdrive), c.prefix) << c.netdrive;
}

// The limit is inclusive: 255 characters give no message, 256 give one that carries both the
// length and the whole path.
TEST(DataPaths, PathsOver255CharactersAreTooLong) {
  EXPECT_EQ(PathTooLong(""), std::nullopt);
  EXPECT_EQ(PathTooLong(std::string(255, 'p')), std::nullopt);
  EXPECT_EQ(PathTooLong(std::string(256, 'p')),
            "the path is 256 characters long, at most 255 are allowed: " + std::string(256, 'p'));
}

// The budget outlives each call, so it has to be cleared before the test ends or it would limit
// what runs later. The checks are EXPECT and not ASSERT, so a failed one still reaches the
// clearing. The boundary is exact: one byte under kMemoBufferSize fails.
TEST(MemoryCheck, NeedsTheWholeMemoBuffer) {
  platform::SetHeapBudget(kMemoBufferSize);
  EXPECT_TRUE(HeapHoldsMemoBuffer());
  platform::SetHeapBudget(kMemoBufferSize - 1);
  EXPECT_FALSE(HeapHoldsMemoBuffer());
  platform::ClearHeapBudget();
  EXPECT_TRUE(HeapHoldsMemoBuffer());
}

TEST(WaysOut, EscAtTheMainMenuEndsWithZeroAndGivesBackTheScreen) {
  DataDir dir;
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0));
  // What the shell showed before: the title line the program printed.
  station.toolkit.screen.WriteAt(" CALL DORVEN ver 3.16np ", 1, 1, 0x0F);
  // Column first, then row: the cursor waits at the start of row 2, where the last two checks
  // expect it again.
  station.toolkit.screen.Cursor().MoveTo(1, 2);
  station.Key(kKeyEsc);
  EXPECT_EQ(station.program.Start(), 0);
  EXPECT_TRUE(station.console.ScriptDone());
  // ScriptDone says the ESC was taken; this says that the program did not ask for another key
  // after it.
  EXPECT_FALSE(station.console.ScriptExhausted());
  EXPECT_EQ(station.Row(1).substr(0, 24), " CALL DORVEN ver 3.16np ");
  EXPECT_EQ(station.Row(2), std::string(80, ' '));
  EXPECT_EQ(station.console.PresentedCursor().row, 2);
  EXPECT_EQ(station.console.PresentedCursor().column, 1);
}

TEST(WaysOut, FilesThatCannotBeOpenedEndWithOneAfterTheErrorBox) {
  DataDir dir(/*make_files=*/false);
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0));
  EXPECT_EQ(station.program.Start(), 1);
  // The box was presented and held for its three seconds before the screen came back.
  EXPECT_GE(station.console.SleptMicros(), 3'000'000);
  EXPECT_EQ(station.console.BeepCount(), 1);
  EXPECT_FALSE(station.console.ScriptExhausted());  // the program asked for no key
}

// Calls the opening step directly, so the box is looked up among the frames shown during pauses.
// Rows count from 1 but substr from 0: offset 20 is column 21.
TEST(WaysOut, ErrorBoxShowsTheOpenFailure) {
  DataDir dir(/*make_files=*/false);
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0));
  EXPECT_FALSE(station.program.Startup().OpenCallFiles());
  const platform::ScreenMemory screen = test_support::LastErrorBoxFrame(station.console.PausedFrames());
  EXPECT_EQ(screen.RowText(13).substr(20, 22), " ERROR WITH DBF FILES ");
  // The number is right-aligned: 2 has two blanks before it where 33, in the packer's box, has
  // one.
  EXPECT_EQ(screen.RowText(15).substr(26, 12), " Error #  2.");
  EXPECT_EQ(screen.RowText(17).substr(20, 21), "Problem Opening DBF's");
}

// The repair hint depends on a file named D3.BAK beside the missing memo file. Once that is
// renamed to D3.OLD, the same failure gives only the plain reason.
TEST(WaysOut, AMemoFileLeftAsD3BakByAnInterruptedPackNamesTheRepair) {
  DataDir dir;
  std::filesystem::rename(dir.Dbt(), dir.path() + "D3.BAK");
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0));
  EXPECT_EQ(station.program.Start(), 1);
  EXPECT_EQ(station.program.StartFailure(), dir.Dbt() +
                                                ": No such file or directory; D3.BAK is there, left by an "
                                                "interrupted pack: d3pack recovers it");
  std::filesystem::rename(dir.path() + "D3.BAK", dir.path() + "D3.OLD");
  Station without(dir.path(), Day(1994, 3, 7), At(9, 0));
  EXPECT_EQ(without.program.Start(), 1);
  EXPECT_EQ(without.program.StartFailure(), dir.Dbt() + ": No such file or directory");
}

TEST(WaysOut, NoStartWhileTheMemoPackerHoldsTheFiles) {
  DataDir dir;
  StationLock pack;
  ASSERT_TRUE(pack.TryExclusive(dir.Dbf()));
  Station starting(dir.path(), Day(1994, 3, 7), At(9, 0));
  EXPECT_EQ(starting.program.Start(), 1);
  // No table means the station lock is tried before the files are opened, so a refused start does
  // not touch them while the packer works.
  EXPECT_EQ(starting.program.Store().Table(), nullptr);  // the call files were never opened

  // A second station takes only the locking step, to read the box it leaves.
  Station station(dir.path(), Day(1994, 3, 7), At(9, 0));
  EXPECT_FALSE(station.program.Startup().HoldStation());
  const platform::ScreenMemory screen = test_support::LastErrorBoxFrame(station.console.PausedFrames());
  EXPECT_EQ(screen.RowText(15).substr(26, 12), " Error # 33.");
  EXPECT_EQ(screen.RowText(17).substr(20, 31), "Files in use by the memo packer");
}

// All three locks are taken in one process, so the test relies on a lock belonging to its handle
// and not to the process. The stations' shared holds go together, but either one rules out the
// packer's exclusive hold.
TEST(WaysOut, ARunningStationKeepsThePackerOut) {
  DataDir dir;
  Station first(dir.path(), Day(1994, 3, 7), At(9, 0), {}, {"/N"});
  Station second(dir.path(), Day(1994, 3, 7), At(9, 0), {}, {"/N"});
  ASSERT_TRUE(first.program.Startup().HoldStation());
  ASSERT_TRUE(second.program.Startup().HoldStation());  // stations in network mode share the byte
  StationLock pack;
  EXPECT_FALSE(pack.TryExclusive(dir.Dbf()));
  EXPECT_TRUE(pack.HeldElsewhere());
  // Both stations have to let go before the packer tries again, since one remaining shared hold
  // would still refuse it.
  first.program.Presence().Lock().Release();
  second.program.Presence().Lock().Release();
  EXPECT_TRUE(pack.TryExclusive(dir.Dbf()));
}

}  // namespace
}  // namespace callog_test
