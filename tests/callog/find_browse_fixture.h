#pragma once
// What the find, browse and report tests share: tables of numbered calls with chosen
// records marked deleted, a station whose printer is a file in the data directory,
// readers for what went to that printer, and a station that keeps every frame it showed.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "callog_fixture.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tests/support/forwarding_console.h"
#include "tests/support/test_file_env.h"

namespace callog_test {

// Call number n: "CALLER n" of "COMPANY n", with the memo "memo of call n".
inline CallRecord NumberedCall(int n) {
  CallRecord call = SampleCall();
  call[kCallerField] = "CALLER " + std::to_string(n);
  call[kCompanyField] = "COMPANY " + std::to_string(n);
  return call;
}
inline std::string NumberedMemo(int n) { return "memo of call " + std::to_string(n); }

// Sets the deletion byte of a stored record: '*' deleted, anything but a blank or '*'
// makes it no record at all.
inline void MarkRecord(const DataDir& dir, int32_t rec_no, uint8_t flag = '*') {
  std::unique_ptr<TableHandle> table;
  ASSERT_EQ(OpenTable(dir.Dbf(), 1, table), kOk);
  RecordBuffer record;
  int16_t deleted = -1;
  ASSERT_EQ(ReadRecord(*table, rec_no, record, deleted), kOk);
  record[0] = flag;
  ASSERT_EQ(WriteRecord(*table, rec_no, record), kOk);
  ASSERT_EQ(CloseTable(table), kOk);
}

// Calls 1..count, numbered as their records, with `deleted` marked deleted.
inline void StoreNumberedCalls(const DataDir& dir, int count, const std::vector<int32_t>& deleted = {}) {
  for (int n = 1; n <= count; ++n) ASSERT_EQ(AddStoredCall(dir, NumberedCall(n), NumberedMemo(n)), n);
  for (int32_t rec_no : deleted) MarkRecord(dir, rec_no);
}

// Stores a call whose MEMOFLD holds `memo_field` as it stands, and no memo, as another
// dBase tool would (ten blanks: a call without a memo); gives its record number.
inline int32_t AddCallWithMemoField(const DataDir& dir, CallRecord values, std::string_view memo_field) {
  values[kMemoField] = std::string(memo_field);
  std::unique_ptr<TableHandle> table;
  EXPECT_EQ(OpenTable(dir.Dbf(), 1, table), kOk);
  if (!table) return 0;
  RecordBuffer record(kCallRecordLength, ' ');
  for (int i = 0; i < kCallFieldCount; ++i) {
    char type = 0;
    EXPECT_EQ(PutFieldText(*table, kCallFields[i].name, type, record, values.values[i]), kOk);
  }
  EXPECT_EQ(InsertRecord(*table, kAppendAtEnd, record), kOk);
  const int32_t rec_no = table->record_count;
  EXPECT_EQ(CloseTable(table), kOk);
  return rec_no;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// `value` with blanks after it to `width`, as a report shows a field at its width.
inline std::string Pad(std::string_view value, size_t width) {
  std::string padded(value);
  padded.resize(width, ' ');
  return padded;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The printer of the test stations: an empty file in the data directory, unless the
// environment names another.
inline std::string PrinterFile(const DataDir& dir) { return dir.path() + "printer.txt"; }

inline std::map<std::string, std::string> WithPrinter(const DataDir& dir,
                                                      std::map<std::string, std::string> environment = {}) {
  WriteBytes(PrinterFile(dir), "");
  environment.try_emplace("DORVEN_PRINTER", PrinterFile(dir));
  return environment;
}

// The record numbers of the reports on the printer, in the order they were printed; 0
// for a report without one (a call not yet stored).
inline std::vector<int32_t> PrintedRecordNumbers(const DataDir& dir) {
  std::vector<int32_t> numbers;
  const std::string printed = ReadBytes(PrinterFile(dir));
  constexpr std::string_view kLabel = "Record Number: ";
  for (size_t at = printed.find(kLabel); at != std::string::npos; at = printed.find(kLabel, at + 1)) {
    const size_t from = at + kLabel.size();
    const std::string number = TrimRight(printed.substr(from, printed.find('\r', at) - from));
    numbers.push_back(number.empty() ? 0 : std::stoi(number));
  }
  return numbers;
}

// The command-line parameters of a station in network mode, or of one alone.
inline std::vector<std::string> NetworkParameters(bool network) {
  return network ? std::vector<std::string>{"/N"} : std::vector<std::string>{};
}

// Runs `action` once, when the station next creates a text file: for what another
// station does while this one is in the middle of a screen. The hook stays until the
// test removes it.
inline void AtTheNextTextFile(std::function<void()> action) {
  auto done = std::make_shared<bool>(false);
  test_support::SetTestFaultHook(
      [action = std::move(action), done](platform::FileOp op, const std::string& path) -> platform::IoStatus {
        if (op == platform::FileOp::kCreate && path.ends_with(".TXT") && !*done) {
          *done = true;
          action();
        }
        return 0;
      });
}

// One row of the station's screen memory as it stands now (also what was not yet presented).
// Row 10 as the main screen draws it: the memo window's top border with its label,
// which the questions asked over it must give back.
inline const std::string kMemoBorderRow =
    "\xC6" + std::string(27, '\xCD') + "< MEMO FIELD >" + std::string(37, '\xCD') + "\xB5";
inline void DrawMemoBorder(Toolkit& toolkit, uint8_t attr) { toolkit.screen.WriteAt(kMemoBorderRow, 10, 1, attr); }

inline std::string MemoryRow(const Station& station, int row) { return station.toolkit.screen.Memory().RowText(row); }
// Row `row` of the last error box, as it was on the screen during its pause.
inline std::string ErrorBoxRow(const Station& station, int row) {
  return test_support::LastErrorBoxFrame(station.console.PausedFrames()).RowText(row);
}

// Row 1, the frame's top border, with the record counters: `total` from column 3 and
// `read` ending at column 78, the frame line around them, the corners and the title.
inline std::string TopBorderWithCounters(std::string_view total, std::string_view read) {
  std::string row = "\xD5" + std::string(78, '\xCD') + "\xB8";
  row.replace(28, 24, " CALL DORVEN ver 3.16np ");
  row.replace(2, total.size(), total);
  row.replace(78 - read.size(), read.size(), read);
  return row;
}

// How often BumpTone sounded (its 45 Hz tone).
inline int BumpCount(const Station& station) {
  int bumps = 0;
  for (const auto& tone : station.console.Tones()) bumps += tone.hertz == 45 ? 1 : 0;
  return bumps;
}

// A console over a scripted one that keeps what the operator saw: every frame presented
// (an error box the screen draws over before it waits again), and the frame on the
// terminal when each key was taken.
class FrameKeepingConsole final : public test_support::ForwardingConsole {
 public:
  explicit FrameKeepingConsole(platform::ScriptedConsole& script) : ForwardingConsole(script), script_(script) {}

  std::vector<platform::ScreenMemory> frames;
  std::vector<platform::ScreenMemory> at_keys;
  std::vector<platform::Cursor> cursors_at_keys;  // the cursor presented with each of at_keys

  uint16_t ReadKey() override {
    at_keys.push_back(script_.Presented());
    cursors_at_keys.push_back(script_.PresentedCursor());
    return script_.ReadKey();
  }
  void Present(const platform::ScreenMemory& screen, const platform::Cursor& cursor) override {
    frames.push_back(screen);
    script_.Present(screen, cursor);
  }

 private:
  platform::ScriptedConsole& script_;
};

// The environment of a network station: NETDRIVE, and NETNAME when one is given.
inline EnvironmentLookup NetworkEnvironment(std::string netdrive, std::optional<std::string> netname = std::nullopt) {
  return [netdrive = std::move(netdrive),
          netname = std::move(netname)](std::string_view name) -> std::optional<std::string> {
    if (name == "NETDRIVE") return netdrive;
    if (name == "NETNAME") return netname;
    return std::nullopt;
  };
}

// A station on `dir` (NETDRIVE is all its environment, and DORVEN_PRINTER when a
// printer is given) whose console keeps its frames; its keys are pushed to `script`.
struct WatchedStation {
  explicit WatchedStation(const DataDir& dir, std::optional<std::string> printer = std::nullopt)
      : clock(Day(1994, 3, 8), At(11, 0, 5)),
        script(clock),
        console(script),
        toolkit(console, clock),
        program(toolkit, {}, WatchedEnvironment(dir.path(), std::move(printer)), &test_support::TestFileEnv()) {}

  static EnvironmentLookup WatchedEnvironment(std::string netdrive, std::optional<std::string> printer) {
    return [network = NetworkEnvironment(std::move(netdrive)),
            printer = std::move(printer)](std::string_view name) -> std::optional<std::string> {
      if (name == "DORVEN_PRINTER") return printer;
      return network(name);
    };
  }
  // Whether any frame presented so far holds `text` on row `row`.
  bool Showed(int row, std::string_view text) const {
    for (const platform::ScreenMemory& frame : console.frames) {
      if (frame.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  platform::FakeClock clock;
  platform::ScriptedConsole script;
  FrameKeepingConsole console;
  Toolkit toolkit;
  Program program;
  test_support::ScriptRunOutCheck script_run_out{script};  // checked as the station goes
};

}  // namespace callog_test
