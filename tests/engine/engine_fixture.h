#pragma once
// Tables and memo files on real files in a fresh temporary directory, raw byte
// access for damaging them, and the fault hook and heap budget put back after every test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/locks.h"
#include "engine/memo_file.h"
#include "engine/records.h"
#include "engine/table.h"

namespace engine_test {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
void PatchByte(const std::string& path, int64_t offset, uint8_t value);
Bytes BytesOf(std::string_view text);

FieldDescriptor Field(std::string name, char type, uint8_t length, uint8_t decimals = 0);

// A record laid out for `fields`: the deleted flag, then each value blank-padded to its width.
RecordBuffer Row(const std::vector<FieldDescriptor>& fields, const std::vector<std::string>& values, char flag = ' ');
std::string Text(const RecordBuffer& record);

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& Dir() const { return dir_; }

  // Creates `name` with `fields` and appends `rows` (single-user), then closes it.
  std::string MakeTable(const std::string& name, const std::vector<FieldDescriptor>& fields,
                        const std::vector<RecordBuffer>& rows = {});
  std::unique_ptr<TableHandle> Open(const std::string& path, int open_mode = 0);
  std::unique_ptr<MemoHandle> OpenMemo(const std::string& path, int open_mode = 0);

  // What every file of the test goes by: its fault hook and observer.
  platform::FileEnv env_;
  // What Open hands OpenTable (with env_): a test sets it before its opens.
  TableOptions table_options_{.env = &env_};
  MemoOptions memo_options_{.env = &env_};
  void SetFaultHook(platform::FileFaultHook hook) { env_.fault_hook = std::move(hook); }

  // The table most tests use: NAME C 10, AMOUNT N 6.2, MEMOFLD M 10 (record length 27).
  static std::vector<FieldDescriptor> SmallFields();
  std::string MakeSmallTable(int records);

 private:
  std::filesystem::path dir_;
};

}  // namespace engine_test
