#pragma once
// Stations of dorven in the test process: each has its own fake clock, scripted console,
// toolkit and Program, on a data directory made by d3init's library in a temporary path
// (NETDRIVE names it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "callog/form/call_form.h"
#include "callog/program.h"
#include "engine/field_values.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "engine/text.h"
#include "platform/clock.h"
#include "platform/scripted_console.h"
#include "toolkit/key_codes.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"
#include "calls/call_table_layout.h"
#include "samples/data_directory.h"
#include "tests/support/error_box_frame.h"
#include "tests/support/script_run_out.h"
#include "tests/support/stored_calls.h"
#include "tests/support/test_file_env.h"

namespace callog_test {

using std::chrono::minutes;
using std::chrono::seconds;

// A fresh data directory under /tmp, removed again at the end of the test. Its path ends
// in a slash, as a NETDRIVE directory must; it is short unless `min_length` asks for a
// path at least that long, made of nested directories.
class DataDir {
 public:
  explicit DataDir(bool make_files = true, size_t min_length = 0) {
    std::random_device random;
    root_ = "/tmp/dv" + std::to_string(random() % 100000000u) + "/";
    path_ = root_;
    for (char name = 'a'; path_.size() < min_length; ++name) path_ += std::string(15, name) + "/";
    std::filesystem::create_directories(path_);
    if (make_files) {
      DataDirectoryOptions options;
      options.today = CalendarDay{1994, 3, 7};
      DataDirectoryResult result = MakeDataDirectory(path_, options);
      EXPECT_TRUE(result.Ok()) << result.message;
    }
  }
  ~DataDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;
  const std::string& path() const { return path_; }
  std::string Dbf() const { return path_ + "D3.DBF"; }
  std::string Dbt() const { return path_ + "D3.DBT"; }

 private:
  std::string root_;  // what is removed
  std::string path_;
};

inline platform::DosDate Day(int year, int month, int day) {
  return platform::DosDate{static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
}
inline platform::DosTime At(int hour, int minute, int second = 0) {
  return platform::DosTime{static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), static_cast<uint8_t>(second), 0};
}

inline std::map<std::string, std::string> WithNetdrive(std::map<std::string, std::string> environment,
                                                       const std::string& netdrive) {
  if (!netdrive.empty()) environment["NETDRIVE"] = netdrive;
  return environment;
}

// One operator's PC: clock, console, toolkit and the program. The program reads its
// option and NETDRIVE when it is made; NETNAME, DORVEN_PRINTER's printer aside, and
// NETDRIVE again for the text files are read from `environment` when they are needed.
struct Station {
  Station(const std::string& netdrive, platform::DosDate date, platform::DosTime time,
          std::map<std::string, std::string> extra_environment = {}, std::vector<std::string> parameters = {},
          bool colours = true)
      : clock(date, time),
        console(clock, colours),
        toolkit(console, clock),
        environment(WithNetdrive(std::move(extra_environment), netdrive)),
        program(
            toolkit, std::move(parameters),
            [this](std::string_view name) -> std::optional<std::string> {
              auto found = environment.find(std::string(name));
              if (found == environment.end()) return std::nullopt;
              return found->second;
            },
            &test_support::TestFileEnv()) {}

  // Start-up without the main loop: the call files open.
  void Open() { ASSERT_TRUE(program.Startup().OpenCallFiles()); }
  void Close() { program.Startup().CloseCallFiles(); }

  // Record `rec_no` as find hands it to entry when ENTER takes it.
  FoundCall Found(int32_t rec_no) {
    FoundCall found{program.Store().Load(rec_no), false, false};
    EXPECT_TRUE(found.call.Live()) << "record " << rec_no;
    found.closed = IsClosedCall(found.call.values);
    found.call.values[kOriginField] = TrimRight(found.call.values[kOriginField]);
    return found;
  }
  // Runs the revision of record `rec_no` as find hands it over, on the keys pushed so
  // far; what it leaves parked stays with the program.
  void Revise(int32_t rec_no) { program.Revise(Found(rec_no)); }

  // Script helpers.
  void Key(uint16_t key) { console.PushKey(key); }
  void Type(std::string_view text) { console.PushText(text); }
  void Wait(std::chrono::microseconds duration) { console.PushClockStep(duration); }
  void Enters(int count) {
    for (int i = 0; i < count; ++i) Key(kKeyEnter);
  }
  // ESC at the main menu with a call parked, and Y to the question whether to quit and
  // lose it: the run ends, the call still parked in the station.
  void QuitLosingParked() {
    Key(kKeyEsc);
    Type("y");
  }
  // Ctrl-Enter saves the call on the form (a revision then takes `answer`, R or N, to the
  // rewrite question), ESC at the main menu ends the run; the keys are then played
  // through the main loop and the call files closed.
  void SaveAndEnd(std::string_view answer = "") {
    Key(kKeyCtrlEnter);
    Type(answer);
    Key(kKeyEsc);
    program.MainLoop();
    Close();
  }
  // The same for the revision of record `rec_no`: Ctrl-Enter and `answer` go after the
  // keys pushed so far, the revision runs as find hands it over, then ESC at the main
  // menu ends the run and the call files are closed.
  void ReviseAndEnd(int32_t rec_no, std::string_view answer) {
    Key(kKeyCtrlEnter);
    Type(answer);
    Key(kKeyEsc);
    Revise(rec_no);
    program.MainLoop();
    Close();
  }

  std::string Row(int row) const { return console.Presented().RowText(row); }
  // The characters of a row from `column` (1-based), `length` of them.
  std::string Cells(int row, int column, int length) const { return Row(row).substr(column - 1, length); }

  // The station's program is meant to take the ESC keys fed once its script has run out.
  void ExpectScriptToRunOut(std::string reason) { script_run_out.ExpectScriptToRunOut(std::move(reason)); }

  platform::FakeClock clock;
  platform::ScriptedConsole console;
  Toolkit toolkit;
  std::map<std::string, std::string> environment;
  Program program;
  test_support::ScriptRunOutCheck script_run_out{console};  // checked as the station goes
};

// The stored calls read back with the engine (their memos are not read).
using test_support::StoredCall;
inline std::vector<StoredCall> ReadCalls(const DataDir& dir) {
  return test_support::ReadCallsThroughEngine(dir.Dbf(), "");
}

// The memo text a MEMOFLD names, up to its byte 26.
inline std::string ReadMemoText(const DataDir& dir, std::string_view block_text) {
  std::unique_ptr<MemoHandle> memo;
  EXPECT_EQ(OpenMemoFile(dir.Dbt(), 0, memo), kOk);
  if (!memo) return {};
  std::vector<uint8_t> buffer(4096, 0);
  EXPECT_EQ(ReadMemo(*memo, buffer, block_text), kOk);
  EXPECT_EQ(CloseMemoFile(memo), kOk);
  std::string text;
  for (uint8_t byte : buffer) {
    if (byte == 26) break;
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

inline int32_t BlockOf(std::string_view block_text) {
  int32_t block = -1;
  BlockFromText(block_text, block);
  return block;
}

// Stores a call with its memo straight through the engine, as another program would;
// gives its record number.
inline int32_t AddStoredCall(const DataDir& dir, const CallRecord& values, std::string memo_text) {
  std::unique_ptr<TableHandle> table;
  std::unique_ptr<MemoHandle> memo;
  EXPECT_EQ(OpenTable(dir.Dbf(), 1, table), kOk);
  EXPECT_EQ(OpenMemoFile(dir.Dbt(), 1, memo, {kMemoBufferSize}), kOk);
  if (!table || !memo) return 0;
  std::vector<uint8_t> text(memo_text.begin(), memo_text.end());
  text.resize(std::max<size_t>(4096, text.size() + 2), 26);
  std::string block_text;
  EXPECT_EQ(AppendMemo(*memo, text, block_text), kOk);
  RecordBuffer record(kCallRecordLength, ' ');
  for (int i = 0; i < kCallFieldCount; ++i) {
    char type = 0;
    std::string_view value = i == kMemoField ? std::string_view(block_text) : std::string_view(values.values[i]);
    EXPECT_EQ(PutFieldText(*table, kCallFields[i].name, type, record, value), kOk);
  }
  EXPECT_EQ(InsertRecord(*table, kAppendAtEnd, record), kOk);
  const int32_t rec_no = table->record_count;
  EXPECT_EQ(CloseMemoFile(memo), kOk);
  EXPECT_EQ(CloseTable(table), kOk);
  return rec_no;
}

// Rewrites one field of a stored record, as another station's save would.
inline void ChangeStoredField(const DataDir& dir, int32_t rec_no, CallFieldIndex field, std::string_view value) {
  std::unique_ptr<TableHandle> table;
  ASSERT_EQ(OpenTable(dir.Dbf(), 1, table), kOk);
  RecordBuffer record;
  int16_t deleted = -1;
  ASSERT_EQ(ReadRecord(*table, rec_no, record, deleted), kOk);
  char type = 0;
  ASSERT_EQ(PutFieldText(*table, kCallFields[field].name, type, record, value), kOk);
  ASSERT_EQ(WriteRecord(*table, rec_no, record), kOk);
  ASSERT_EQ(CloseTable(table), kOk);
}

// A call as it was first stored: 03/07/94 from 09:58 to 10:13.
inline CallRecord SampleCall() {
  CallRecord call;
  call[kCallerField] = "J. SMITHSON";
  call[kCompanyField] = "Acme Inc";
  call[kCountryField] = "US";
  call[kProblemField] = "Printer jams";
  call[kClosedField] = "F";
  call[kOriginField] = "ANNE";
  call[kStartDateField] = "03/07/94";
  call[kStartTimeField] = "09:58";
  call[kStopDateField] = "03/07/94";
  call[kStopTimeField] = "10:13";
  call[kElapseTimeField] = "00:15";
  return call;
}

// Memo lines of 18 characters and their line ends, 20 bytes a line, cut to `length`.
inline std::string MemoOfLength(size_t length) {
  std::string text;
  for (int line = 0; text.size() < length; ++line) {
    std::string number = std::to_string(line);
    text += "memo line " + std::string(8 - number.size(), '0') + number + "\r\n";
  }
  text.resize(length);
  return text;
}

}  // namespace callog_test
