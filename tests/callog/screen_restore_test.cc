// Every prompt and box of the call log gives back what it covered: the whole screen the
// operator had before the prompt opened is the screen after it is answered or gone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "find_browse_fixture.h"

namespace callog_test {
namespace {

// In a case's keys: the clock moves on a millisecond, so the keys after it wait for the
// program to ask (a find's scan takes the keys typed ahead of its hit).
constexpr uint16_t kWait = 0;

enum class Setup { kPlain, kTextFileThere, kTextFileIsADirectory };

struct RestoreCase {
  const char* name;
  std::vector<uint16_t> keys;  // from the main menu, ending back there; kWait: see below
  size_t before;               // the key read on the screen before the prompt
  size_t after;                // the key read on the screen once the prompt is gone
  std::string shown;           // what the prompt or box showed meanwhile (row 10, 13 or 23)
  int shown_row;
  Setup setup = Setup::kPlain;
  bool printer = true;
  int first_row = 1;  // rows above it may differ: the title's counters, the call's times
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

// The rows as the operator sees them, but for the running clock of row 2.
std::vector<std::string> Rows(const platform::ScreenMemory& frame) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) {
    std::string text = frame.RowText(row);
    if (row == 2) text = text.substr(0, 60);
    for (int column = 1; column <= 80; ++column) text.push_back(static_cast<char>(frame.At(row, column).attr));
    rows.push_back(text);
  }
  return rows;
}

class ScreenRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(ScreenRestore, TheScreenAfterThePromptIsTheScreenBefore) {
  const RestoreCase& c = GetParam();
  DataDir dir;
  StoreNumberedCalls(dir, 3);
  const std::string text_file = dir.path() + "DORV-001.TXT";
  if (c.setup == Setup::kTextFileThere) WriteBytes(text_file, "another call's file");
  if (c.setup == Setup::kTextFileIsADirectory) std::filesystem::create_directory(text_file);
  std::optional<std::string> printer;
  if (c.printer) {
    WriteBytes(PrinterFile(dir), "");
    printer = PrinterFile(dir);
  }
  WatchedStation station(dir, printer);
  station.program.Startup().ChooseColourScheme();
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  for (uint16_t key : c.keys) {
    if (key == kWait) {
      station.script.PushClockStep(std::chrono::milliseconds(1));
    } else {
      station.script.PushKey(key);
    }
  }
  station.program.MainLoop();
  station.program.Startup().CloseCallFiles();
  EXPECT_TRUE(station.script.ScriptDone());

  const std::vector<platform::ScreenMemory>& at_keys = station.console.at_keys;
  ASSERT_GT(at_keys.size(), c.after);
  EXPECT_TRUE(station.Showed(c.shown_row, c.shown)) << "the prompt never showed";
  const std::vector<std::string> before = Rows(at_keys[c.before]);
  const std::vector<std::string> after = Rows(at_keys[c.after]);
  for (int row = c.first_row - 1; row < 25; ++row) {
    EXPECT_EQ(after[row], before[row]) << "row " << row + 1;
  }
}

// Browse opens on call 1; a find for CALLER "CALLER" stops at call 3, the newest.
const std::vector<uint16_t> kFindHit = {'F', 'C', 'C', 'A', 'L', 'L', 'E', 'R', kKeyEnter, kWait};

std::vector<uint16_t> Then(std::vector<uint16_t> keys, std::initializer_list<uint16_t> more) {
  keys.insert(keys.end(), more);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, ScreenRestore,
    ::testing::Values(
        RestoreCase{"BrowseDeleteDeclined", {'B', kKeyDel, 'n', kKeyEsc, kKeyEsc}, 1, 3, "Delete this call?", 10},
        RestoreCase{
            "BrowseTextFileWritten", {'B', 'f', 'y', kKeyEsc, kKeyEsc}, 1, 3, "Text file DORV-001.TXT written", 23},
        RestoreCase{"BrowseTextFileNotReplaced",
                    {'B', 'f', 'y', 'n', kKeyEsc, kKeyEsc},
                    1,
                    4,
                    "DORV-001.TXT exists: overwrite? [N]",
                    23,
                    Setup::kTextFileThere},
        RestoreCase{"BrowseTextFileErrorBox",
                    {'B', 'f', 'y', 'y', kKeyEsc, kKeyEsc},
                    1,
                    4,
                    " ERROR WITH DBF FILES ",
                    13,
                    Setup::kTextFileIsADirectory},
        RestoreCase{"BrowsePrinted", {'B', 'o', kKeyEsc, kKeyEsc}, 1, 2, " Sent to the printer ", 23},
        RestoreCase{"BrowsePrinterNotReady",
                    {'B', 'o', kKeyEsc, kKeyEsc},
                    1,
                    2,
                    " Not printed: the printer is not ready ",
                    23,
                    Setup::kPlain,
                    false},
        RestoreCase{"FindHitDeleteDeclined", Then(kFindHit, {kKeyDel, 'n', kKeyEsc, kKeyEsc}), 9, 11,
                    "Delete this call?", 10},
        RestoreCase{"FindHitPrinted", Then(kFindHit, {'o', kKeyEsc, kKeyEsc}), 9, 10, " Sent to the printer ", 23},
        RestoreCase{"FindHitTextFileWritten", Then(kFindHit, {'f', 'y', kKeyEsc, kKeyEsc}), 9, 11,
                    "Text file DORV-003.TXT written", 23},
        RestoreCase{"FindChoiceLeft", {'F', kKeyEsc, kKeyEsc}, 0, 2, "Find: Caller", 23},
        RestoreCase{"FindPromptLeft", {'F', 'C', kKeyEsc, kKeyEsc}, 0, 3, "Enter a NAME:", 23},
        // Back at the menu, which keeps the times and counters of the call last shown.
        RestoreCase{"BrowseEnterWithACallParked",
                    {'T', 'P', kKeyEsc, 'B', kKeyEnter, kKeyEsc, 'y'},
                    3,
                    5,
                    "You can't choose a browse in ESCAPE mode",
                    6,
                    Setup::kPlain,
                    true,
                    3},
        RestoreCase{"ParkedQuitDeclined",
                    {'T', 'P', kKeyEsc, kKeyEsc, 'n', kKeyEsc, 'y'},
                    3,
                    5,
                    "A call is parked! Quit and lose it?",
                    10}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return info.param.name; });

}  // namespace
}  // namespace callog_test
