// Feeds arbitrary table and memo bytes through the engine: open, record reads, field
// access by every name in the directory and some missing ones, memo reads of the memo
// fields' references and of references taken from the input, a memo append and
// rewrite, a record append, insert and removal, and the closes.
//
// Input layout:
//   bytes 0-1  split point n, little-endian: the table file is the next n bytes
//              (fewer if the input is shorter), the memo file is the rest
//   byte 2     flags: bit 0 open mode 1 (shared) instead of 0; bit 7 set makes the
//              k-th file operation fail, k = 1 + bits 2-6, to reach the error paths
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_values.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "platform/files.h"

namespace {

constexpr size_t kPrefixBytes = 3;
constexpr size_t kMaxInput = 64 * 1024;
constexpr int32_t kMaxRecordsRead = 64;
constexpr int32_t kMaxRecordsMoved = 256;  // removal of record 1 moves every later record

struct ScratchFiles {
  std::filesystem::path dir;
  std::string table;
  std::string memo;
};

// One directory name per fuzzing process, in memory where the system has it. The
// directory lives for one input only: libFuzzer ends the process without running
// exit handlers, and nothing should be left behind.
const ScratchFiles& Scratch() {
  static const ScratchFiles files = [] {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    ScratchFiles made;
    made.dir = base / ("dorven_fuzz_" + std::to_string(std::random_device{}()));
    made.table = (made.dir / "D3.DBF").string();
    made.memo = (made.dir / "D3.DBT").string();
    return made;
  }();
  return files;
}

void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void ExerciseFields(TableHandle& table, RecordBuffer& record, std::string_view put_value,
                    std::vector<std::string>& memo_references) {
  static constexpr std::string_view kMissingNames[] = {"", "NOSUCHFIELD", "caller", "ELAPSETIMEXYZ",
                                                       std::string_view("MEMO\0FLD", 8)};
  char field_type = 0;
  std::string value;
  for (const FieldDescriptor& field : table.fields) {
    if (GetFieldText(table, field.name, field_type, record, value) == kOk && field.field_type == 'M' &&
        memo_references.size() < 16) {
      memo_references.push_back(value);
    }
    (void)PutFieldText(table, field.name, field_type, record, put_value);
  }
  for (std::string_view name : kMissingNames) {
    (void)GetFieldText(table, name, field_type, record, value);
    (void)PutFieldText(table, name, field_type, record, put_value);
  }
}

void ExerciseMemo(MemoHandle& memo, const std::vector<std::string>& references) {
  std::vector<uint8_t> text(static_cast<size_t>(std::max(memo.options.max_memo_size, 1)));
  for (const std::string& reference : references) (void)ReadMemo(memo, text, reference);

  std::array<uint8_t, 16> note{};
  const std::string_view words = "fuzz note\r\n";
  std::copy(words.begin(), words.end(), note.begin());
  note[words.size()] = kMemoEnd;
  std::string block_text;
  if (AppendMemo(memo, note, block_text) == kOk) {
    (void)ReadMemo(memo, text, block_text);
    note[0] = 'F';
    (void)RewriteMemo(memo, note, block_text);
  }
}

void ExerciseTable(TableHandle& table, std::string_view put_value, std::vector<std::string>& memo_references) {
  RecordBuffer record;
  int16_t deleted = 0;
  (void)ReadRecord(table, 0, record, deleted);
  const int32_t last = std::min(table.record_count, kMaxRecordsRead);
  for (int32_t n = 1; n <= last; ++n) {
    if (ReadRecord(table, n, record, deleted) == kOk) ExerciseFields(table, record, put_value, memo_references);
  }
  (void)ReadRecord(table, table.record_count + 1, record, deleted);

  record.assign(table.RecordLength(), ' ');
  ExerciseFields(table, record, put_value, memo_references);
  (void)InsertRecord(table, kAppendAtEnd, record);
  if (table.record_count <= kMaxRecordsMoved) {
    (void)WriteRecord(table, 1, record);
    (void)InsertRecord(table, 1, record);
    (void)RemoveRecord(table, 1);
  } else {
    (void)RemoveRecord(table, table.record_count);  // the last record: nothing moves
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefixBytes || size > kMaxInput) return 0;
  const std::span<const uint8_t> input(data, size);
  const size_t split = std::min<size_t>(input[0] | input[1] << 8, size - kPrefixBytes);
  const uint8_t flags = input[2];
  const std::span<const uint8_t> table_bytes = input.subspan(kPrefixBytes, split);
  const std::span<const uint8_t> memo_bytes = input.subspan(kPrefixBytes + split);
  const ScratchFiles& files = Scratch();
  std::filesystem::create_directories(files.dir);
  WriteWholeFile(files.table, table_bytes);
  WriteWholeFile(files.memo, memo_bytes);

  platform::FileEnv env;
  if (flags & 0x80) {
    const int failing_op = 1 + ((flags >> 2) & 31);
    env.fault_hook = [failing_op, count = 0](platform::FileOp, const std::string&) mutable {
      return static_cast<platform::IoStatus>(++count == failing_op ? kDosAccessDenied : 0);
    };
  }
  const int open_mode = flags & 1;
  const std::string_view put_value = AsText(memo_bytes.first(std::min<size_t>(memo_bytes.size(), 24)));

  // References to read: those the memo fields hold, a few fixed ones, and ten-byte
  // windows of the input.
  std::vector<std::string> memo_references = {"         1", "          ", "0", "-1", "2147483647", "99999999999"};
  for (size_t at = 0; at + kBlockTextWidth <= memo_bytes.size() && at < 64; at += 16) {
    memo_references.emplace_back(AsText(memo_bytes.subspan(at, kBlockTextWidth)));
  }

  std::unique_ptr<TableHandle> table;
  if (OpenTable(files.table, open_mode, table, {.env = &env}) == kOk) ExerciseTable(*table, put_value, memo_references);
  std::unique_ptr<MemoHandle> memo;
  if (OpenMemoFile(files.memo, open_mode, memo, {.env = &env}) == kOk) ExerciseMemo(*memo, memo_references);

  if (memo) (void)CloseMemoFile(memo);
  if (table && CloseTable(table) != kOk) {
    env.fault_hook = {};
    (void)CloseTable(table);  // a failed close leaves the table open: close it for real
  }
  std::error_code ignored;
  std::filesystem::remove_all(files.dir, ignored);
  return 0;
}
