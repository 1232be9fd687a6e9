// The sample calls: the bytes of a new data directory, the generated calls and the
// deleted share, and a failed step that leaves no files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call_table_layout.h"
#include "engine/field_directory.h"
#include "engine/field_values.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "engine/text.h"
#include "platform/files.h"
#include "samples/call_generator.h"
#include "samples/data_directory.h"
#include "tests/tools/tools_test_support.h"

namespace {

using tools_test::ReadBytes;
using tools_test::ScratchDirectory;

uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }
int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24);
}

DataDirectoryOptions FixedDay(int64_t calls, int deleted_percent = 0, uint64_t seed = 1) {
  DataDirectoryOptions options;
  options.calls = calls;
  options.deleted_percent = deleted_percent;
  options.seed = seed;
  options.today = CalendarDay{1994, 3, 7};
  return options;
}

void MakeOrFail(const ScratchDirectory& dir, const DataDirectoryOptions& options) {
  const DataDirectoryResult result = MakeDataDirectory(dir.Path().string(), options);
  ASSERT_TRUE(result.Ok()) << result.message;
}

std::string Padded(const std::string& value, int width) { return value + std::string(width - value.size(), ' '); }

int Minutes(std::string_view hh_mm) {
  return std::stoi(std::string(hh_mm.substr(0, 2))) * 60 + std::stoi(std::string(hh_mm.substr(3, 2)));
}

// mm/dd/yy as a day count that only has to order and subtract within a few days.
int DayNumber(std::string_view mm_dd_yy) {
  static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int month = std::stoi(std::string(mm_dd_yy.substr(0, 2)));
  const int day = std::stoi(std::string(mm_dd_yy.substr(3, 2)));
  const int year = std::stoi(std::string(mm_dd_yy.substr(6, 2)));
  const int full_year = year < 80 ? 2000 + year : 1900 + year;
  const bool leap = full_year % 4 == 0 && (full_year % 100 != 0 || full_year % 400 == 0);
  return full_year * 366 + kDaysBefore[month - 1] + (leap && month > 2 ? 1 : 0) + day;
}

bool MatchesPattern(std::string_view text, std::string_view pattern) {  // '9' = a digit
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (pattern[i] == '9' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != pattern[i]) return false;
  }
  return true;
}

TEST(D3initDirectory, EmptyTableHeaderDirectoryAndFreshMemoFile) {
  ScratchDirectory dir;
  MakeOrFail(dir, FixedDay(0));

  const std::vector<uint8_t> table = ReadBytes(dir / "D3.DBF");
  ASSERT_GE(table.size(), size_t{kCallHeaderLength});
  EXPECT_EQ(table[0], 0x83);
  EXPECT_EQ(table[1], 94);  // years since 1900
  EXPECT_EQ(table[2], 3);
  EXPECT_EQ(table[3], 7);
  EXPECT_EQ(I32At(table, 4), 0);
  EXPECT_EQ(U16At(table, 8), 673);
  EXPECT_EQ(U16At(table, 10), 445);
  for (size_t at = 12; at < 32; ++at) EXPECT_EQ(table[at], at == 29 ? 0x01 : 0) << "header byte " << at;

  for (int i = 0; i < kCallFieldCount; ++i) {
    SCOPED_TRACE(std::string(kCallFields[i].name));
    const size_t at = 32 + 32 * static_cast<size_t>(i);
    std::array<char, 11> name{};
    std::memcpy(name.data(), kCallFields[i].name.data(), kCallFields[i].name.size());
    EXPECT_TRUE(std::equal(name.begin(), name.end(), table.begin() + at));
    EXPECT_EQ(table[at + 11], kCallFields[i].field_type);
    EXPECT_EQ(table[at + 16], kCallFields[i].width);
    EXPECT_EQ(table[at + 17], 0);
  }
  EXPECT_EQ(table[672], 13);

  std::vector<uint8_t> fresh_memo(513, 0);
  fresh_memo[0] = 1;
  fresh_memo[512] = 26;
  EXPECT_EQ(ReadBytes(dir / "D3.DBT"), fresh_memo);

  // The engine finds every field at the position the call layout gives it.
  std::unique_ptr<TableHandle> handle;
  ASSERT_EQ(OpenTable(dir / "D3.DBF", 1, handle), kOk);
  EXPECT_EQ(handle->field_count, kCallFieldCount);
  for (int i = 0; i < kCallFieldCount; ++i) {
    char type = 0;
    uint8_t length = 0, decimals = 0;
    uint16_t offset = 0;
    int number = 0;
    ASSERT_EQ(FindField(*handle, kCallFields[i].name, type, length, decimals, offset, number), kOk);
    EXPECT_EQ(offset, CallFieldOffset(static_cast<CallFieldIndex>(i)));
    EXPECT_EQ(number, i + 1);
  }
  EXPECT_EQ(CloseTable(handle), kOk);
}

TEST(D3initDirectory, HeaderDateDefaultsToTheLocalDay) {
  ScratchDirectory dir;
  const CalendarDay before = LocalToday();
  ASSERT_TRUE(MakeDataDirectory(dir.Path().string(), DataDirectoryOptions{}).Ok());
  const CalendarDay after = LocalToday();
  const std::vector<uint8_t> table = ReadBytes(dir / "D3.DBF");
  ASSERT_GE(table.size(), 4u);
  const bool is_before = table[1] == before.year - 1900 && table[2] == before.month && table[3] == before.day;
  const bool is_after = table[1] == after.year - 1900 && table[2] == after.month && table[3] == after.day;
  EXPECT_TRUE(is_before || is_after) << int{table[1]} << "-" << int{table[2]} << "-" << int{table[3]};
}

TEST(D3initDirectory, FilledTableHoldsTheGeneratedCallsAndMemos) {
  ScratchDirectory dir;
  constexpr int kCalls = 60;
  MakeOrFail(dir, FixedDay(kCalls, 10, 5));

  const std::vector<uint8_t> table_bytes = ReadBytes(dir / "D3.DBF");
  EXPECT_EQ(I32At(table_bytes, 4), kCalls);
  // Records end in the five end-of-file bytes of the last append.
  ASSERT_EQ(table_bytes.size(), size_t{673 + kCalls * 445 + 5});
  EXPECT_TRUE(std::all_of(table_bytes.end() - 5, table_bytes.end(), [](uint8_t b) { return b == 26; }));

  std::unique_ptr<TableHandle> table;
  std::unique_ptr<MemoHandle> memo;
  ASSERT_EQ(OpenTable(dir / "D3.DBF", 1, table), kOk);
  ASSERT_EQ(OpenMemoFile(dir / "D3.DBT", 1, memo), kOk);
  ASSERT_EQ(table->record_count, kCalls);

  int32_t expected_block = 1;  // memos follow each other with no gaps
  RecordBuffer record;
  std::vector<uint8_t> memo_text(4096);
  for (int i = 0; i < kCalls; ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    const GeneratedCall call = GenerateCall(5, i);
    int16_t deleted = -1;
    ASSERT_EQ(ReadRecord(*table, i + 1, record, deleted), kOk);
    EXPECT_EQ(deleted, IsDeletedCall(i, 10) ? 1 : 0);
    for (int f = 0; f < kMemoField; ++f) {
      std::string value;
      char type = 0;
      ASSERT_EQ(GetFieldText(*table, kCallFields[f].name, type, record, value), kOk);
      EXPECT_EQ(value, Padded(call.values[f], kCallFields[f].width)) << kCallFields[f].name;
    }
    std::string block_text;
    char type = 0;
    ASSERT_EQ(GetFieldText(*table, "MEMOFLD", type, record, block_text), kOk);
    EXPECT_EQ(block_text, BlockTextOf(expected_block));
    ASSERT_EQ(ReadMemo(*memo, memo_text, block_text), kOk);
    const auto end = std::find(memo_text.begin(), memo_text.end(), uint8_t{26});
    EXPECT_EQ(std::string(memo_text.begin(), end), call.memo);
    expected_block += static_cast<int32_t>((call.memo.size() + 1) / 512 + 1);
  }
  EXPECT_EQ(memo->next_block, expected_block);
  EXPECT_EQ(CloseMemoFile(memo), kOk);
  EXPECT_EQ(CloseTable(table), kOk);
}

TEST(D3initDirectory, SameSeedGivesTheSameBytesAnotherSeedOthers) {
  ScratchDirectory first, again, other;
  MakeOrFail(first, FixedDay(150, 5, 7));
  MakeOrFail(again, FixedDay(150, 5, 7));
  MakeOrFail(other, FixedDay(150, 5, 8));
  EXPECT_EQ(ReadBytes(first / "D3.DBF"), ReadBytes(again / "D3.DBF"));
  EXPECT_EQ(ReadBytes(first / "D3.DBT"), ReadBytes(again / "D3.DBT"));
  EXPECT_NE(ReadBytes(first / "D3.DBF"), ReadBytes(other / "D3.DBF"));
  EXPECT_NE(ReadBytes(first / "D3.DBT"), ReadBytes(other / "D3.DBT"));
}

TEST(D3initDirectory, DeletedShareIsExactAndSpreadThroughTheTable) {
  struct Case {
    int calls;
    int percent;
  };
  for (const Case c : {Case{100, 0}, Case{200, 10}, Case{101, 33}, Case{7, 50}, Case{20, 100}}) {
    SCOPED_TRACE(std::to_string(c.calls) + " calls, " + std::to_string(c.percent) + "%");
    ScratchDirectory dir;
    MakeOrFail(dir, FixedDay(c.calls, c.percent));
    const std::vector<uint8_t> bytes = ReadBytes(dir / "D3.DBF");
    ASSERT_GE(bytes.size(), size_t{673} + size_t(c.calls) * 445);
    int deleted = 0, live_run = 0, longest_live_run = 0;
    for (int i = 0; i < c.calls; ++i) {
      const uint8_t flag = bytes[673 + size_t(i) * 445];
      ASSERT_TRUE(flag == ' ' || flag == '*');
      if (flag == '*') {
        ++deleted;
        live_run = 0;
      } else {
        longest_live_run = std::max(longest_live_run, ++live_run);
      }
    }
    EXPECT_EQ(deleted, c.calls * c.percent / 100);
    if (c.percent > 0) {
      EXPECT_LE(longest_live_run, (100 + c.percent - 1) / c.percent);
    }
  }
}

// Every generated value has the form the call log itself would store.
TEST(D3initCalls, GeneratedCallsAreWellFormedAndVaried) {
  int closed = 0, open = 0, unanswered = 0, empty_memos = 0, long_memos = 0, accented = 0, past_midnight = 0;
  constexpr int kCalls = 3000;
  for (int i = 0; i < kCalls; ++i) {
    const GeneratedCall call = GenerateCall(11, i * 31);
    const auto& v = call.values;
    SCOPED_TRACE("call " + std::to_string(i * 31) + " " + v[kCallerField]);
    for (int f = 0; f < kCallFieldCount; ++f) {
      EXPECT_LE(v[f].size(), kCallFields[f].width) << kCallFields[f].name;
      EXPECT_TRUE(v[f].empty() || v[f].back() != ' ') << kCallFields[f].name;
      for (unsigned char c : v[f]) EXPECT_TRUE((c >= 32 && c < 127) || c >= 0x80) << kCallFields[f].name;
    }
    EXPECT_TRUE(v[kMemoField].empty());
    EXPECT_FALSE(v[kCallerField].empty());
    EXPECT_FALSE(v[kOriginField].empty());
    if (std::any_of(v[kCallerField].begin(), v[kCallerField].end(), [](unsigned char c) { return c >= 0x80; })) {
      ++accented;
    }

    const std::string& state = v[kClosedField];
    EXPECT_TRUE(state == "T" || state == "F" || state.empty()) << state;
    (state == "T" ? closed : state == "F" ? open : unanswered)++;

    ASSERT_TRUE(MatchesPattern(v[kStartDateField], "99/99/99")) << v[kStartDateField];
    ASSERT_TRUE(MatchesPattern(v[kStopDateField], "99/99/99")) << v[kStopDateField];
    for (int f : {kStartTimeField, kStopTimeField, kElapseTimeField}) {
      ASSERT_TRUE(MatchesPattern(v[f], "99:99")) << v[f];
      EXPECT_LT(std::stoi(v[f].substr(0, 2)), 24) << v[f];
      EXPECT_LT(std::stoi(v[f].substr(3, 2)), 60) << v[f];
    }
    const int start = DayNumber(v[kStartDateField]) * 1440 + Minutes(v[kStartTimeField]);
    const int stop = DayNumber(v[kStopDateField]) * 1440 + Minutes(v[kStopTimeField]);
    EXPECT_EQ(stop - start, Minutes(v[kElapseTimeField]));
    if (v[kStopDateField] != v[kStartDateField]) ++past_midnight;

    EXPECT_LE(call.memo.size(), size_t{kMaxGeneratedMemo});
    if (call.memo.empty()) ++empty_memos;
    if (call.memo.size() > 3000) ++long_memos;
    for (size_t k = 0; k < call.memo.size(); ++k) {
      const unsigned char c = call.memo[k];
      if (c == '\r')
        EXPECT_TRUE(k + 1 < call.memo.size() && call.memo[k + 1] == '\n');
      else if (c == '\n')
        EXPECT_TRUE(k > 0 && call.memo[k - 1] == '\r');
      else
        EXPECT_TRUE(c >= 32 && c < 127) << int{c};
    }
  }
  EXPECT_GT(closed, kCalls / 3);
  EXPECT_GT(open, kCalls / 6);
  EXPECT_GT(unanswered, kCalls / 50);
  EXPECT_GT(empty_memos, kCalls / 20);
  EXPECT_GT(long_memos, kCalls / 100);
  EXPECT_GT(accented, 0);
  EXPECT_LT(accented, kCalls / 5);  // mostly plain ASCII
  EXPECT_GT(past_midnight, 0);
}

TEST(D3initCalls, DatesRiseWithTheRecordNumber) {
  int previous = 0;
  for (int i = 0; i < 100000; i += 997) {
    const int day = DayNumber(GenerateCall(3, i).values[kStartDateField]);
    EXPECT_GE(day, previous) << "call " << i;
    previous = day;
  }
}

// A write or flush that fails on the way is reported with its status, and the
// half-made files are taken away again.
TEST(D3initDirectory, FailedStepReportsItsStatusAndLeavesNoFiles) {
  struct Case {
    platform::FileOp op;
    int nth;
  };
  // Every write and every flush a directory of 20 calls takes, each failing in turn.
  std::vector<Case> cases;
  {
    ScratchDirectory dir;
    platform::FileEnv env;
    std::map<platform::FileOp, int> counted;
    env.fault_hook = [&](platform::FileOp op, const std::string&) -> platform::IoStatus {
      ++counted[op];
      return 0;
    };
    DataDirectoryOptions options = FixedDay(20);
    options.env = &env;
    ASSERT_TRUE(MakeDataDirectory(dir.Path().string(), options).Ok());
    for (const platform::FileOp op : {platform::FileOp::kWrite, platform::FileOp::kFlush}) {
      ASSERT_GE(counted[op], 2);
      for (int nth = 1; nth <= counted[op]; ++nth) cases.push_back({op, nth});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE("failing operation " + std::to_string(static_cast<int>(c.op)) + " #" + std::to_string(c.nth));
    ScratchDirectory dir;
    int seen = 0;
    platform::FileEnv env;
    env.fault_hook = [&](platform::FileOp op, const std::string&) -> platform::IoStatus {
      return op == c.op && ++seen == c.nth ? kShortWrite : 0;
    };
    DataDirectoryOptions options = FixedDay(20);
    options.env = &env;
    const DataDirectoryResult result = MakeDataDirectory(dir.Path().string(), options);
    EXPECT_EQ(result.outcome, DataDirectoryOutcome::kFailed);
    EXPECT_EQ(result.status, kShortWrite);
    EXPECT_NE(result.message.find("engine status 101"), std::string::npos) << result.message;
    EXPECT_FALSE(platform::FileExists(dir / "D3.DBF"));
    EXPECT_FALSE(platform::FileExists(dir / "D3.DBT"));
  }
}

// Before writing, the room the files will take is checked against the file system's:
// too little is refused with both figures and nothing made, not even the directory.
TEST(D3initDirectory, TooLittleFreeSpaceIsRefusedBeforeAnythingIsMade) {
  ScratchDirectory dir;
  const std::string target = dir / "new";
  const struct {
    int64_t calls;
    int64_t free_bytes;  // -1: as much as BytesNeeded says
    bool made;
  } cases[] = {{20, 1000, false}, {20, -1, true}, {0, 0, true}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(target);
    DataDirectoryOptions options = FixedDay(c.calls);
    const int64_t needed = BytesNeeded(options);
    options.free_bytes = [&](const std::string&) { return c.free_bytes < 0 ? needed : c.free_bytes; };
    const DataDirectoryResult result = MakeDataDirectory(target, options);
    EXPECT_EQ(result.Ok(), c.made) << c.calls << " calls: " << result.message;
    EXPECT_EQ(std::filesystem::exists(target), c.made) << c.calls;
    if (!c.made) {
      EXPECT_EQ(result.outcome, DataDirectoryOutcome::kRefused);
      EXPECT_EQ(result.message,
                target + ": 20 calls need about " + GigabytesText(needed) + " free, the file system has 0.0 GB free");
    }
  }
  EXPECT_EQ(GigabytesText(12'960'000'000), "13.0 GB");
  EXPECT_EQ(GigabytesText(5'240'000'000), "5.2 GB");
}

// The estimate is never below what the files take, and not far above it.
TEST(D3initDirectory, BytesNeededCoversTheFilesMade) {
  for (const int64_t calls : {1, 137, 5000}) {
    ScratchDirectory dir;
    const DataDirectoryOptions options = FixedDay(calls, 10, 7);
    MakeOrFail(dir, options);
    const int64_t made =
        static_cast<int64_t>(std::filesystem::file_size(dir / "D3.DBF") + std::filesystem::file_size(dir / "D3.DBT"));
    const int64_t needed = BytesNeeded(options);
    EXPECT_GE(needed, made) << calls;
    EXPECT_LE(needed, made + made / 20 + (int64_t{2} << 20)) << calls;
  }
}

}  // namespace