#pragma once
// Stations on real call files in a temporary directory: each station has its own
// console double, fake clock, toolkit, context, screen routines and record store, as
// two operators' PCs would.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call_store.h"
#include "screen/colour_scheme.h"
#include "screen/screen_routines.h"
#include "screen/step_boxes.h"
#include "engine/field_values.h"
#include "engine/locks.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/status.h"
#include "engine/table.h"
#include "engine/table_create.h"
#include "engine/text.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/region_lock.h"
#include "tests/support/error_box_frame.h"
#include "tests/support/test_file_env.h"
#include "toolkit/toolkit.h"
#include "calls/call_table_layout.h"
#include "tests/support/stored_calls.h"

namespace store_test {

// No sleeping, no terminal: records the bell, pauses and tones in order.
class TestConsole final : public platform::Console {
 public:
  bool KeyReady() override { return false; }
  uint16_t ReadKey() override { return 0x011B; }  // ESC
  void Idle(std::chrono::milliseconds) override {}
  void Present(const platform::ScreenMemory& memory, const platform::Cursor&) override { presented = memory; }
  void Beep() override {
    ++beeps;
    events.push_back("beep");
  }
  void Sleep(std::chrono::milliseconds duration) override {
    events.push_back("pause " + std::to_string(duration.count()));
    paused_frames.push_back(presented);
    if (on_pause) on_pause();
  }
  bool HasColours() const override { return true; }
  void PlayTone(int hertz) override { events.push_back("tone " + std::to_string(hertz)); }
  void StopTone() override { events.push_back("stop"); }

  int beeps = 0;  // one for every error box
  std::vector<std::string> events;
  std::function<void()> on_pause;  // runs during every pause, e.g. the error box's
  platform::ScreenMemory presented;
  std::vector<platform::ScreenMemory> paused_frames;  // what was presented as each pause began
};

// A fresh directory, removed again at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("callog_store_" + std::to_string(random()) + "_" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string Dbf() const { return (path_ / "D3.DBF").string(); }
  std::string Dbt() const { return (path_ / "D3.DBT").string(); }

 private:
  std::filesystem::path path_;
};

inline TableLayout LayoutWithout(std::string_view missing_field) {
  TableLayout layout;
  layout.version = kCallTableVersion;
  layout.year = 95;
  layout.month = 3;
  layout.day = 14;
  layout.language_driver = kCodePage437Driver;
  for (const CallField& field : kCallFields) {
    if (field.name == missing_field) continue;
    layout.fields.push_back(FieldDescriptor{std::string(field.name), field.field_type, field.width, 0});
  }
  return layout;
}

// An empty D3.DBF of the twenty call fields (or lacking one) and a fresh D3.DBT.
inline void MakeCallFiles(const TempDir& dir, std::string_view missing_field = "") {
  ASSERT_EQ(CreateTable(dir.Dbf(), LayoutWithout(missing_field)), kOk);
  ASSERT_EQ(CreateMemoFile(dir.Dbt()), kOk);
}

// Appends `count` records straight through the engine: CALLER "CALL n", no memo; the
// records whose numbers are in `deleted` are marked with "*".
inline void AddPlainRecords(const TempDir& dir, int count, const std::vector<int>& deleted = {}) {
  std::unique_ptr<TableHandle> table;
  ASSERT_EQ(OpenTable(dir.Dbf(), 0, table), kOk);
  for (int i = 0; i < count; ++i) {
    const int rec_no = table->record_count + 1;
    RecordBuffer record(table->RecordLength(), ' ');
    char type = 0;
    ASSERT_EQ(PutFieldText(*table, "CALLER", type, record, "CALL " + std::to_string(rec_no)), kOk);
    for (int marked : deleted) {
      if (marked == rec_no) record[0] = '*';
    }
    ASSERT_EQ(InsertRecord(*table, kAppendAtEnd, record), kOk);
  }
  ASSERT_EQ(CloseTable(table), kOk);
}

// The memo text in a buffer: the bytes before the first 26 (or 0).
inline std::string MemoTextOf(std::span<const uint8_t> buffer) {
  std::string text;
  for (uint8_t byte : buffer) {
    if (byte == kMemoEnd || byte == 0) break;
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

// As record entry builds it: the text followed by two bytes 26.
inline void PutMemoText(MemoBuffer& buffer, std::string_view text) {
  buffer.fill(0);
  std::copy(text.begin(), text.end(), buffer.begin());
  buffer[text.size()] = kMemoEnd;
  buffer[text.size() + 1] = kMemoEnd;
}

// A station's record store with the screen routines its callers show outcomes with.
struct Station {
  explicit Station(const TempDir& dir, bool network_mode = false,
                   const platform::FileEnv* env = &test_support::TestFileEnv())
      : store(CallFiles{dir.Dbf(), dir.Dbt(), network_mode}, env) {
    tk.screen.Window().SetAttr(scheme.normal_attr);
  }
  std::string Text(int row, int column, size_t length) const {
    return tk.screen.Memory().RowText(row).substr(column - 1, length);
  }
  // The same of the last error box's frame.
  std::string BoxText(int row, int column, size_t length) const {
    return test_support::LastErrorBoxFrame(console.paused_frames).RowText(row).substr(column - 1, length);
  }
  void ClearScreen() {
    tk.screen.Window().Set(1, 1, 80, 25);
    tk.screen.ClearWindow();
    console.beeps = 0;
    console.paused_frames.clear();
    console.events.clear();
  }
  // The message of the last error box shown: the cells of row 17 from column 21 in the
  // box attribute, as they were during the box's pause.
  std::string BoxMessage() const {
    const platform::ScreenMemory box = test_support::LastErrorBoxFrame(console.paused_frames);
    std::string message;
    for (int column = 21; column <= 80; ++column) {
      const platform::Cell cell = box.At(17, column);
      if (cell.attr != scheme.box_attr) break;
      message.push_back(static_cast<char>(cell.ch));
    }
    return message;
  }
  void Open() { ASSERT_EQ(store.Open(), kOk); }
  // A new call as record entry hands it to the store.
  static CallEntry NewCall(const std::string& caller, std::string_view memo) {
    CallEntry entry;
    entry.values[kCallerField] = caller;
    entry.values[kProblemField] = "Problem of " + caller;
    PutMemoText(entry.memo, memo);
    return entry;
  }
  StoreOutcome AppendNewCall(const std::string& caller, std::string_view memo) {
    return store.Append(NewCall(caller, memo));
  }
  // Record `rec_no` loaded as find hands it to entry: a revision of it, with its memo.
  // In network mode find first refreshes the headers, to see other stations' records.
  CallEntry LoadForRevision(int32_t rec_no) {
    if (store.Files().network) {
      EXPECT_FALSE(store.Refresh().has_value());
    }
    LoadedCall loaded = store.Load(rec_no);
    EXPECT_TRUE(loaded.Live()) << "record " << rec_no;
    CallEntry entry;
    entry.values = loaded.values;
    EXPECT_FALSE(store.LoadMemo(entry.values[kMemoField], entry.memo).has_value());
    entry.revision = StoredIdentity{rec_no, loaded.bytes, MemoBlockCount(entry.memo), 0};
    return entry;
  }
  // The revision with a new problem text and memo, rewritten.
  StoreOutcome Revise(CallEntry entry, const std::string& problem, std::string_view memo) {
    entry.values[kProblemField] = problem;
    PutMemoText(entry.memo, memo);
    return store.Rewrite(entry);
  }

  TestConsole console;
  platform::FakeClock clock{platform::DosDate{1995, 3, 14}, platform::DosTime{9, 30, 0, 0}};
  Toolkit tk{console, clock};
  ColourScheme scheme = ColourSchemeFor(3);
  ScreenRoutines screen{tk, scheme};
  CallStore store;
};

inline std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The stored calls with their memos, read straight through the engine.
using test_support::StoredCall;
inline std::vector<StoredCall> ReadAllCalls(const TempDir& dir) {
  return test_support::ReadCallsThroughEngine(dir.Dbf(), dir.Dbt());
}

inline int32_t NextBlockOnDisk(const TempDir& dir) {
  std::unique_ptr<MemoHandle> memo;
  EXPECT_EQ(OpenMemoFile(dir.Dbt(), 0, memo), kOk);
  const int32_t next_block = memo ? memo->next_block : -1;
  if (memo) {
    EXPECT_EQ(CloseMemoFile(memo), kOk);
  }
  return next_block;
}

// The two regions the stores lock: the memo-file lock first, then the table-header lock.
struct LockedRegion {
  std::string path;
  int64_t offset, length;
  std::string_view name;
};
inline std::array<LockedRegion, 2> StoreRegions(const TempDir& dir) {
  return {{{dir.Dbt(), kMemoLockOffset, kMemoLockLength, "the memo-file lock"},
           {dir.Dbf(), kHeaderLockOffset, kHeaderLockLength, "the table-header lock"}}};
}

// Neither the station's handles nor its files hold a lock: another open of each file
// can take both regions at once (without waiting, so a leaked lock fails, not hangs).
inline void ExpectNoLocksHeld(const TempDir& dir, Station& station) {
  if (TableHandle* table = station.store.Table()) {
    EXPECT_EQ(table->lock_state, 0);
  }
  if (MemoHandle* memo = station.store.MemoFile()) {
    EXPECT_EQ(memo->lock_state, 0);
  }
  for (const auto& region : StoreRegions(dir)) {
    platform::File file;
    ASSERT_EQ(platform::OpenFile(region.path, file), 0);
    EXPECT_EQ(platform::LockBytes(file, region.offset, region.length, false), 0) << region.name << " is still held";
    (void)platform::UnlockBytes(file, region.offset, region.length);
    (void)platform::CloseFile(file);
  }
}

// Fails file operations of the test env's stores while it lives.
using FaultHook = test_support::ScopedFaultHook;

inline bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace store_test
