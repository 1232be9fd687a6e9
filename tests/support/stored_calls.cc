/*
 * Reads stored calls back in two independent ways that fill the same StoredCall, so that tests can
 * compare them. ReadCallsThroughEngine opens, reads and closes through the engine and reports
 * failed steps as test failures. ReadCallBytes loads both files whole and finds the records,
 * fields and memos by offset, sharing only the field layout with the engine path. Both give
 * memo_block -1 and an empty memo when the memo field names no block.
 */
#include "tests/support/stored_calls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "calls/memo_buffer.h"
#include "engine/field_values.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "engine/text.h"

namespace test_support {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int32_t LittleEndian(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  // Goes from the highest byte down: 34 12 in hex gives 0x12, then 0x1234. A file too short for
  // the number makes at() throw.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes.at(at + i));
  return static_cast<int32_t>(value);
}

// The bytes of the memo at block `block` up to its first byte 26 (or 0).
std::string MemoAt(const std::string& memo_file, int32_t block) {
  if (block < 0) return "";
  const size_t start = static_cast<size_t>(block) * kMemoBlockSize;
  // A block past the end of the file gives an empty memo, where substr could throw.
  if (start >= memo_file.size()) return "";
  // The explicit length 2 keeps the zero byte in the search set; a plain C string would end before
  // it. Without an end byte the memo runs to the end of the file.
  const size_t end = memo_file.find_first_of(std::string("\x1a\0", 2), start);
  return memo_file.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The block a MEMOFLD names: blanks then digits only, else -1.
int32_t BlockNamed(const std::string& memo_field) {
  const size_t first = memo_field.find_first_not_of(' ');
  if (first == std::string::npos) return -1;
  const std::string digits = memo_field.substr(first);
  // Blanks after the digits count as a mismatch: "  12" gives 12, but "12  " gives -1.
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return static_cast<int32_t>(std::stol(digits));
}

}  // namespace

std::string StoredCall::Trimmed(CallFieldIndex field) const {
  std::string text = values[field];
  // For an all-blank field the search returns npos, and adding 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<StoredCall> ReadCallsThroughEngine(const std::string& dbf, const std::string& dbt) {
  std::vector<StoredCall> calls;
  std::unique_ptr<TableHandle> table;
  std::unique_ptr<MemoHandle> memo;
  EXPECT_EQ(OpenTable(dbf, 0, table), kOk);
  if (!dbt.empty()) {
    EXPECT_EQ(OpenMemoFile(dbt, 0, memo), kOk);
  }
  // EXPECT_EQ does not stop the function, so a failed open must be caught here before the handles
  // are used.
  if (!table || (!dbt.empty() && !memo)) return calls;
  // The engine numbers records from 1 to record_count, both included.
  for (int32_t rec_no = 1; rec_no <= table->record_count; ++rec_no) {
    RecordBuffer record;
    int16_t deleted = -1;
    EXPECT_EQ(ReadRecord(*table, rec_no, record, deleted), kOk);
    StoredCall call;
    call.record.assign(record.begin(), record.end());
    call.deleted = deleted == 1;
    for (int i = 0; i < kCallFieldCount; ++i) {
      char type = 0;
      EXPECT_EQ(GetFieldText(*table, kCallFields[i].name, type, record, call.values.values[i]), kOk);
    }
    call.memo_field = call.values[kMemoField];
    if (!BlockFromText(call.memo_field, call.memo_block)) call.memo_block = -1;
    if (memo && call.memo_block >= 0) {
      MemoBuffer text{};
      EXPECT_EQ(ReadMemo(*memo, text, call.memo_field), kOk);
      for (uint8_t byte : text) {
        if (byte == kMemoEnd || byte == 0) break;
        call.memo.push_back(static_cast<char>(byte));
      }
    }
    calls.push_back(std::move(call));
  }
  if (memo) {
    EXPECT_EQ(CloseMemoFile(memo), kOk);
  }
  EXPECT_EQ(CloseTable(table), kOk);
  return calls;
}

std::vector<StoredCall> ReadCallBytes(const std::string& directory) {
  const std::string table = FileText(directory + "/D3.DBF");
  const std::string memo_file = FileText(directory + "/D3.DBT");
  const int32_t count = LittleEndian(table, 4, 4);
  const size_t header_length = static_cast<size_t>(LittleEndian(table, 8, 2));
  const size_t record_length = static_cast<size_t>(LittleEndian(table, 10, 2));
  std::vector<StoredCall> calls;
  for (int32_t i = 0; i < count; ++i) {
    StoredCall call;
    // With a header of 100 bytes and records of 50, the third record (i = 2) starts at byte 200. A
    // file cut short inside a record yields a shorter one.
    call.record = table.substr(header_length + static_cast<size_t>(i) * record_length, record_length);
    call.deleted = !call.record.empty() && call.record[0] == '*';
    for (int f = 0; f < kCallFieldCount; ++f) {
      const auto field = static_cast<CallFieldIndex>(f);
      const size_t offset = static_cast<size_t>(CallFieldOffset(field));
      // In a shortened record, a field that starts past its end is skipped, since substr would
      // throw there.
      if (offset < call.record.size()) call.values[field] = call.record.substr(offset, kCallFields[f].width);
    }
    call.memo_field = call.values[kMemoField];
    call.memo_block = BlockNamed(call.memo_field);
    call.memo = MemoAt(memo_file, call.memo_block);
    calls.push_back(std::move(call));
  }
  return calls;
}

}  // namespace test_support
