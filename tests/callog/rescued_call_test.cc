// A call written out because the program was ended comes back: the memo typed in an
// editor still open is in the file up to the last key, the next start of the same
// operator parks the oldest file's call (the menu says so, and how many more wait),
// and only a confirmed store of it marks its file done. Files that cannot be read back
// stay as they are and are named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "callog/rescue_file.h"
#include "find_browse_fixture.h"
#include "tests/support/forwarding_console.h"
#include "tests/support/test_file_env.h"

namespace callog_test {
namespace {

const std::string kRescuedNotice = " A rescued call is parked: press <T> ";

// A scripted console that keeps the screen at each key taken and runs a test's step
// just before the key of a given number (from 0) is taken: where a signal would be
// noticed.
class SteppedConsole final : public test_support::ForwardingConsole {
 public:
  explicit SteppedConsole(platform::ScriptedConsole& script) : ForwardingConsole(script), script_(script) {}

  std::vector<platform::ScreenMemory> at_keys;
  std::map<size_t, std::function<void()>> before_key;

  uint16_t ReadKey() override {
    const size_t index = at_keys.size();
    at_keys.push_back(script_.Presented());
    if (auto step = before_key.find(index); step != before_key.end()) step->second();
    return script_.ReadKey();
  }

 private:
  platform::ScriptedConsole& script_;
};

// One run of the operator `netname` on `dir`.
struct OperatorStation {
  explicit OperatorStation(const DataDir& dir, std::string netname = "JOHNSMITH")
      : clock(Day(1994, 3, 8), At(11, 0, 5)),
        script(clock),
        console(script),
        toolkit(console, clock),
        program(toolkit, {}, NetworkEnvironment(dir.path(), std::move(netname)), &test_support::TestFileEnv()) {}

  // The run from the main menu's first key to ESC there, the call files open around it.
  void Run() {
    program.Startup().ChooseColourScheme();
    ASSERT_TRUE(program.Startup().OpenCallFiles());
    program.MainLoop();
    program.Startup().CloseCallFiles();
  }
  std::string Notice(size_t key, int row, int column, size_t length) const {
    return console.at_keys.at(key).RowText(row).substr(static_cast<size_t>(column - 1), length);
  }

  platform::FakeClock clock;
  platform::ScriptedConsole script;
  SteppedConsole console;
  Toolkit toolkit;
  Program program;
  test_support::ScriptRunOutCheck script_run_out{script};
};

// The names in `dir` that start with "D3-", sorted.
std::vector<std::string> RescueNames(const DataDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("D3-")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A new call of `caller` with `memo`, as a rescue file of `netname` would hold it.
std::string RescuedNewCall(const std::string& caller, const std::string& memo, const std::string& netname) {
  CallEntry entry;
  entry.values[kCallerField] = caller;
  entry.values[kOriginField] = netname.substr(0, 7);
  entry.values[kStartDateField] = "03/08/94";
  entry.values[kStartTimeField] = "10:40";
  entry.start_day = DayNumber(1994, 3, 8);
  entry.start_time = 10 * 3600 + 40 * 60;
  entry.memo = EmptyMemo();
  std::copy(memo.begin(), memo.end(), entry.memo.begin());
  entry.memo[memo.size()] = 26;
  entry.memo[memo.size() + 1] = 26;
  return RescueText(entry, netname);
}

// The path a station's RescueCalls line names.
std::string SavedPath(const std::string& line) {
  const std::string said = " is saved in ";
  const size_t at = line.find(said);
  return at == std::string::npos ? std::string() : line.substr(at + said.size());
}

// What an editor holds when the program is ended is in the file, up to the last key:
// the memo editor's text, and the field being typed.
TEST(RescuedCall, WhatIsBeingTypedIsSavedWithEveryKeyTaken) {
  const struct {
    std::string name;
    bool memo_open;  // Ctrl-P, two memo lines; else the caller field is still being typed
    std::string caller;
    std::string memo;
  } cases[] = {
      {"InTheMemoEditor", true, "Caller X", "first line\r\nsecond"},
      {"InAFormField", false, "Caller Still Typing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir dir;
    OperatorStation station(dir);
    station.script.PushText("T");
    size_t ended_at = 1;
    if (c.memo_open) {
      station.script.PushText("Caller X");
      station.script.PushKey(kKeyCtrlP);
      station.script.PushText("first line");
      station.script.PushKey(kKeyEnter);
      station.script.PushText("second");
      ended_at += 8 + 1 + 10 + 1 + 6;
    } else {
      station.script.PushText(c.caller);
      ended_at += c.caller.size();
    }
    std::vector<std::string> lines;
    station.console.before_key[ended_at] = [&] { lines = station.program.RescueCalls(); };
    if (c.memo_open) station.script.PushKey(kKeyEsc);  // out of the editor
    station.script.PushKeys({kKeyEsc, kKeyEsc, 'y'});  // parked, quit
    station.Run();
    EXPECT_TRUE(station.script.ScriptDone());
    // The signal came with the editor open, its last key shown.
    if (c.memo_open) {
      EXPECT_EQ(station.Notice(ended_at, 12, 3, 6), "second");
    } else {
      EXPECT_EQ(station.Notice(ended_at, 3, 11, c.caller.size()), c.caller);
    }

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("the call on the form is saved in " + dir.path() + "D3-JOHN-19940308-", 0), 0u)
        << lines[0];
    const RescuedCall back = ReadRescueText(ReadBytes(SavedPath(lines[0])));
    ASSERT_TRUE(back.entry) << back.problem;
    EXPECT_EQ(TrimRight(back.entry->values[kCallerField]), c.caller);
    const MemoBuffer& memo = back.entry->memo;
    EXPECT_EQ(std::string(memo.begin(), memo.begin() + MemoTextLength(memo)), c.memo);
  }
}

// The next start parks the oldest readable file of this NETNAME; storing it marks it done
// and parks the next. Other operators' files, done files and unreadable ones are left.
TEST(RescuedCall, TheNextStartParksTheOldestOfThisOperatorInTurn) {
  DataDir dir;
  const std::string p = dir.path();
  const std::string unreadable = "Record Number:     \r\nnot the rest of a rescue file\r\n";
  const std::map<std::string, std::string> files = {
      {"D3-JOHN-19940307-120000.TXT", RescuedNewCall("Second", "second memo", "JOHNSMITH")},
      {"D3-JOHN-19940306-235959.TXT", RescuedNewCall("First", "first memo", "JOHNSMITH")},
      {"D3-JOHN-19940305-100000.TXT", RescuedNewCall("Johnny's", "", "JOHNNY")},  // same prefix
      {"D3-JOHN-19940304-100000.TXT", unreadable},
      {"D3-JOHN-19940303-100000.TXT.DONE", RescuedNewCall("Done", "", "JOHNSMITH")},
      {"D3-ANNE-19940301-100000.TXT", RescuedNewCall("Anne's", "", "ANNE")},
      {"D3-JOHN-1994030-100000.TXT", RescuedNewCall("Misnamed", "", "JOHNSMITH")},
  };
  for (const auto& [name, bytes] : files) WriteFile(p + name, bytes);

  OperatorStation station(dir);
  station.script.PushKeys({'T', kKeyCtrlEnter, 'T', kKeyCtrlEnter, kKeyEsc});
  station.Run();
  EXPECT_TRUE(station.script.ScriptDone());

  // The first menu: the rescued call, and one more waiting; T then shows it on the form.
  EXPECT_EQ(station.Notice(0, 5, 21, kRescuedNotice.size()), kRescuedNotice);
  EXPECT_EQ(station.Notice(0, 6, 24, 29), "(1 more rescued call waits)  ");
  EXPECT_EQ(station.Notice(1, 3, 3, 14), "Caller: First ");
  // After the first store the second is parked, none waiting after it.
  const auto second =
      std::find_if(station.console.at_keys.begin() + 2, station.console.at_keys.end(),
                   [](const platform::ScreenMemory& s) { return s.RowText(5).find("rescued") != std::string::npos; });
  ASSERT_NE(second, station.console.at_keys.end());
  EXPECT_EQ(second->RowText(6).substr(23, 29), std::string(29, ' '));
  EXPECT_FALSE(station.program.Parked().has_value());

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Trimmed(kCallerField), "First");
  EXPECT_EQ(ReadMemoText(dir, calls[0].values[kMemoField]), "first memo");
  EXPECT_EQ(calls[0].values[kStartTimeField], "10:40");
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "Second");
  EXPECT_EQ(ReadMemoText(dir, calls[1].values[kMemoField]), "second memo");

  const std::vector<std::string> expected = {"D3-ANNE-19940301-100000.TXT",      "D3-JOHN-1994030-100000.TXT",
                                             "D3-JOHN-19940303-100000.TXT.DONE", "D3-JOHN-19940304-100000.TXT",
                                             "D3-JOHN-19940305-100000.TXT",      "D3-JOHN-19940306-235959.TXT.DONE",
                                             "D3-JOHN-19940307-120000.TXT.DONE"};
  EXPECT_EQ(RescueNames(dir), expected);
  EXPECT_EQ(ReadBytes(p + "D3-JOHN-19940304-100000.TXT"), unreadable);
  EXPECT_EQ(ReadBytes(p + "D3-JOHN-19940306-235959.TXT.DONE"), files.at("D3-JOHN-19940306-235959.TXT"));
  ASSERT_EQ(station.program.RescueNotes().size(), 1u);
  EXPECT_EQ(station.program.RescueNotes()[0].rfind(p + "D3-JOHN-19940304-100000.TXT: cannot be read back", 0), 0u)
      << station.program.RescueNotes()[0];

  // Another start: nothing of this operator's is left to park.
  OperatorStation again(dir);
  again.script.PushKey(kKeyEsc);
  again.Run();
  EXPECT_EQ(again.Notice(0, 5, 21, 36), std::string(36, ' '));
  EXPECT_EQ(ReadCalls(dir).size(), 2u);
}

// Only a confirmed store marks the file done: a call aborted, parked again, left with
// the quit question or whose store failed comes back at the next start.
TEST(RescuedCall, OnlyAConfirmedStoreMarksTheFileDone) {
  const struct {
    std::string name;
    std::vector<uint16_t> keys;
    bool store_fails;
    bool done;
    size_t stored;
  } cases[] = {
      {"Stored", {'T', kKeyCtrlEnter, kKeyEsc}, false, true, 1},
      {"Aborted", {'T', kKeyCtrlT, 'y', kKeyEsc}, false, false, 0},
      {"ParkedAgain", {'T', kKeyEsc, kKeyEsc, 'y'}, false, false, 0},
      {"QuitLeavingIt", {kKeyEsc, 'y'}, false, false, 0},
      {"StoreFailed", {'T', kKeyCtrlEnter, kKeyEsc, 'y'}, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir dir;
    const std::string name = "D3-JOHN-19940307-120000.TXT";
    WriteFile(dir.path() + name, RescuedNewCall("Rescued", "rescued memo", "JOHNSMITH"));
    {
      OperatorStation station(dir);
      for (uint16_t key : c.keys) station.script.PushKey(key);
      if (c.store_fails) {
        const std::string memo_file = dir.Dbt();
        test_support::SetTestFaultHook([memo_file](platform::FileOp op, const std::string& path) -> platform::IoStatus {
          return op == platform::FileOp::kWrite && path == memo_file ? 101 : 0;
        });
      }
      station.Run();
      test_support::SetTestFaultHook({});
      EXPECT_TRUE(station.script.ScriptDone());
      EXPECT_EQ(ReadCalls(dir).size(), c.stored);
      // Aborted, it is not parked again in the same run.
      if (c.name == "Aborted") {
        EXPECT_FALSE(station.program.Parked().has_value());
      }
    }
    EXPECT_EQ(RescueNames(dir), std::vector<std::string>{c.done ? name + ".DONE" : name});
    OperatorStation next(dir);
    next.script.PushKeys({kKeyEsc, 'y'});
    next.Run();
    EXPECT_EQ(next.Notice(0, 5, 21, kRescuedNotice.size()) == kRescuedNotice, !c.done);
  }
}

// A revision comes back a revision of the same stored record: R rewrites it in place,
// and a record changed since is not overwritten (the entry parked, the file kept).
TEST(RescuedCall, ARevisionComesBackARevisionOfItsRecord) {
  for (const bool changed_meanwhile : {false, true}) {
    SCOPED_TRACE(changed_meanwhile ? "ChangedMeanwhile" : "Unchanged");
    DataDir dir;
    ASSERT_EQ(AddStoredCall(dir, SampleCall(), "stored memo"), 1);
    std::vector<std::string> lines;
    {
      OperatorStation station(dir);
      station.program.Startup().ChooseColourScheme();
      ASSERT_TRUE(station.program.Startup().OpenCallFiles());
      FoundCall found{station.program.Store().Load(1), false, false};
      found.call.values[kOriginField] = TrimRight(found.call.values[kOriginField]);
      station.script.PushText(" and son");  // appended to the caller
      station.script.PushKey(kKeyEsc);      // parked
      station.program.Revise(found);
      ASSERT_TRUE(station.program.Parked().has_value());
      lines = station.program.RescueCalls();
      station.program.Startup().CloseCallFiles();
    }
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_FALSE(SavedPath(lines[0]).empty()) << lines[0];
    if (changed_meanwhile) ChangeStoredField(dir, 1, kCompanyField, "Other Co");

    OperatorStation next(dir);
    // Refused, the entry is parked again: ESC at the menu asks, and Y ends the run.
    next.script.PushKeys({'T', kKeyCtrlEnter, 'R', kKeyEsc});
    if (changed_meanwhile) next.script.PushKey('y');
    next.Run();
    EXPECT_TRUE(next.script.ScriptDone());
    EXPECT_EQ(next.program.Parked().has_value(), changed_meanwhile);
    const std::vector<StoredCall> calls = ReadCalls(dir);
    ASSERT_EQ(calls.size(), 1u);  // never stored twice
    if (changed_meanwhile) {
      EXPECT_EQ(calls[0].Trimmed(kCompanyField), "Other Co");
      EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON");
      EXPECT_TRUE(std::filesystem::exists(SavedPath(lines[0])));
    } else {
      EXPECT_EQ(calls[0].Trimmed(kCallerField), "J. SMITHSON and son");
      EXPECT_EQ(ReadMemoText(dir, calls[0].values[kMemoField]), "stored memo");
      EXPECT_TRUE(std::filesystem::exists(SavedPath(lines[0]) + ".DONE"));
    }
  }
}

// A call brought back and written out again has its newer file only: the next start
// does not park it twice.
TEST(RescuedCall, ARescuedCallWrittenOutAgainLeavesOneFile) {
  DataDir dir;
  const std::string name = "D3-JOHN-19940307-120000.TXT";
  WriteFile(dir.path() + name, RescuedNewCall("Rescued", "rescued memo", "JOHNSMITH"));
  OperatorStation station(dir);
  std::vector<std::string> lines;
  station.console.before_key[1] = [&] { lines = station.program.RescueCalls(); };  // on the form
  station.script.PushKeys({'T', kKeyEsc, kKeyEsc, 'y'});
  station.Run();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(RescueNames(dir), (std::vector<std::string>{name + ".DONE", "D3-JOHN-19940308-110005.TXT"})) << lines[0];
}

// A rescued call that cannot be written out again keeps its old file as it is: that
// file is still the only copy of the call.
TEST(RescuedCall, ARescuedCallNotWrittenOutAgainKeepsItsFile) {
  const struct {
    std::string name;
    platform::FileOp failed;
    std::vector<std::string> names;  // the rescue files after the run
  } cases[] = {
      {"NotCreated", platform::FileOp::kCreate, {"D3-JOHN-19940307-120000.TXT"}},
      {"NotWritten", platform::FileOp::kWrite, {"D3-JOHN-19940307-120000.TXT", "D3-JOHN-19940308-110005.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir dir;
    const std::string name = "D3-JOHN-19940307-120000.TXT";
    WriteFile(dir.path() + name, RescuedNewCall("Rescued", "rescued memo", "JOHNSMITH"));
    OperatorStation station(dir);
    std::vector<std::string> lines;
    const std::string new_file = dir.path() + "D3-JOHN-19940308";
    station.console.before_key[1] = [&] {  // on the form
      test_support::SetTestFaultHook([&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
        return op == c.failed && path.starts_with(new_file) ? 101 : 0;
      });
      lines = station.program.RescueCalls();
      test_support::SetTestFaultHook({});
    };
    station.script.PushKeys({'T', kKeyEsc, kKeyEsc, 'y'});
    station.Run();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the call on the form could not be saved: " + new_file), std::string::npos) << lines[0];
    EXPECT_EQ(RescueNames(dir), c.names);
  }
}

}  // namespace
}  // namespace callog_test
