/*
 * Puts real table and memo files on disk for the engine tests, to be reached through the engine or
 * as raw bytes. SetUp gives a test its own directory, Field and Row shape the input, MakeTable
 * writes the file, and the open helpers hand back a handle. These opens carry the fixture's
 * options, so a fault hook or option set beforehand acts on MakeTable too.
 */
#include "tests/engine/engine_fixture.h"

#include <fstream>
#include <iterator>
#include <random>

#include "engine/table_create.h"
#include "platform/files.h"
#include "platform/heap.h"

namespace engine_test {

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PatchByte(const std::string& path, int64_t offset, uint8_t value) {
  Bytes bytes = ReadBytes(path);
  // A failed check returns from this helper only: the file stays unchanged and the calling test
  // runs on.
  ASSERT_LT(offset, static_cast<int64_t>(bytes.size()));
  bytes[offset] = value;
  WriteBytes(path, bytes);
}

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

FieldDescriptor Field(std::string name, char type, uint8_t length, uint8_t decimals) {
  FieldDescriptor field;
  field.name = std::move(name);
  field.field_type = type;
  field.length = length;
  field.decimals = decimals;
  return field;
}

RecordBuffer Row(const std::vector<FieldDescriptor>& fields, const std::vector<std::string>& values, char flag) {
  RecordBuffer record(1, static_cast<uint8_t>(flag));
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string value = i < values.size() ? values[i] : "";
    // Pads or cuts to the field width: "new" in a 10-wide field gains seven blanks, and a longer
    // value loses its tail.
    value.resize(fields[i].length, ' ');
    record.insert(record.end(), value.begin(), value.end());
  }
  return record;
}

std::string Text(const RecordBuffer& record) { return std::string(record.begin(), record.end()); }

void EngineTest::SetUp() {
  std::random_device random;
  dir_ = std::filesystem::temp_directory_path() /
         ("dorven-engine-" + std::to_string(random()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(dir_);
}

void EngineTest::TearDown() {
  // The budget lives outside the fixture object, so left in place it would reach into the next
  // test.
  platform::ClearHeapBudget();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string EngineTest::MakeTable(const std::string& name, const std::vector<FieldDescriptor>& fields,
                                  const std::vector<RecordBuffer>& rows) {
  const std::string path = PathOf(name);
  TableLayout layout;
  layout.year = 124;
  layout.month = 3;
  layout.day = 9;
  layout.fields = fields;
  EXPECT_EQ(CreateTable(path, layout, &env_), kOk);
  if (rows.empty()) return path;
  std::unique_ptr<TableHandle> table;
  EXPECT_EQ(OpenTable(path, 0, table, table_options_), kOk);
  // EXPECT does not stop the helper, so a failed open must leave before the handle is
  // dereferenced.
  if (!table) return path;
  for (const RecordBuffer& row : rows) EXPECT_EQ(InsertRecord(*table, kAppendAtEnd, row), kOk);
  EXPECT_EQ(CloseTable(table), kOk);
  return path;
}

std::unique_ptr<TableHandle> EngineTest::Open(const std::string& path, int open_mode) {
  std::unique_ptr<TableHandle> table;
  EXPECT_EQ(OpenTable(path, open_mode, table, table_options_), kOk) << path;
  return table;
}

std::unique_ptr<MemoHandle> EngineTest::OpenMemo(const std::string& path, int open_mode) {
  std::unique_ptr<MemoHandle> memo;
  EXPECT_EQ(OpenMemoFile(path, open_mode, memo, memo_options_), kOk) << path;
  return memo;
}

std::vector<FieldDescriptor> EngineTest::SmallFields() {
  return {Field("NAME", 'C', 10), Field("AMOUNT", 'N', 6, 2), Field("MEMOFLD", 'M', 10)};
}

std::string EngineTest::MakeSmallTable(int records) {
  std::vector<RecordBuffer> rows;
  for (int i = 1; i <= records; ++i) {
    // Row fills on the right, so amounts sit at the left of their 6 columns. Record 999 still fits
    // as "999.00"; record 1000 would be cut to "1000.0".
    rows.push_back(Row(SmallFields(), {"name" + std::to_string(i), std::to_string(i) + ".00", ""}));
  }
  return MakeTable("T.DBF", SmallFields(), rows);
}

}  // namespace engine_test
