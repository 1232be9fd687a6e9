// The packed memo file is byte for byte what the engine itself would give by reading
// each live record's memo and appending it to a fresh file: also for texts at the
// block boundaries, texts that run on past where their end bytes were, and memos read
// in any order across a file larger than the packer's read window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calls/call_table_layout.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "tests/pack/pack_fixture.h"

namespace {

constexpr size_t kTableHeaderLength = 673;
constexpr int32_t kWholeMemo = 64 * 1024;  // more than any memo of the test

// The new memo file and references the engine gives for `directory`'s live records.
std::vector<std::string> AppendAsTheEngineWould(const std::string& directory, const std::string& expected_file) {
  std::vector<std::string> references;
  EXPECT_EQ(CreateMemoFile(expected_file), kOk);
  std::unique_ptr<MemoHandle> source;
  std::unique_ptr<MemoHandle> target;
  EXPECT_EQ(OpenMemoFile(directory + "/D3.DBT", 0, source, {kWholeMemo}), kOk);
  EXPECT_EQ(OpenMemoFile(expected_file, 0, target, {kWholeMemo}), kOk);
  for (const StoredCall& call : ReadStoredCalls(directory)) {
    if (call.record[0] == '*') continue;
    std::vector<uint8_t> text(kWholeMemo, 0);  // room for any memo of the file
    EXPECT_EQ(ReadMemo(*source, text, call.memo_field), kOk);
    std::string reference;
    EXPECT_EQ(AppendMemo(*target, text, reference), kOk);
    references.push_back(reference);
  }
  EXPECT_EQ(CloseMemoFile(source), kOk);
  EXPECT_EQ(CloseMemoFile(target), kOk);
  return references;
}

void SetReference(std::string& table, size_t record, const std::string& reference) {
  table.replace(kTableHeaderLength + record * kCallRecordLength + CallFieldOffset(kMemoField), reference.size(),
                reference);
}

TEST(MemoCopyTest, PackedMemoFileIsWhatTheEngineWouldAppend) {
  ScratchDirectory dir;
  std::vector<TestCall> calls;
  for (size_t length : {0, 1, 510, 511, 512, 1023, 4094}) {
    calls.push_back({"EDGE" + std::to_string(length), std::string(length, 'e')});
  }
  calls.push_back({"RUNS ON", std::string(300, 'r')});  // its end bytes are taken away below
  calls.push_back({"NEXT", std::string(100, 'n')});
  calls.push_back({"LONG", std::string(4000, 'l')});  // runs on past 7000 bytes once its end bytes go
  calls.push_back({"AFTER", std::string(3000, 'a')});
  std::mt19937 random(6);
  for (int i = 0; i < 700; ++i) {
    calls.push_back({"CALL" + std::to_string(i), std::string(100 + random() % 2500, static_cast<char>('A' + i % 26)),
                     i % 7 == 3 ? '*' : ' '});
  }
  WriteCallFiles(dir.Path(), calls);

  // Texts that run on into the next memo: their end bytes, and the unwritten rest of
  // their last block, replaced.
  std::string memo_file = FileBytes(dir.File("D3.DBT"));
  std::vector<StoredCall> stored = ReadStoredCalls(dir.Path());
  for (size_t call : {size_t{7}, size_t{9}}) {
    const size_t start = std::stoul(stored[call].memo_field) * 512;
    const size_t next = std::stoul(stored[call + 1].memo_field) * 512;
    std::fill(memo_file.begin() + static_cast<long>(start + stored[call].memo.size()),
              memo_file.begin() + static_cast<long>(next), 'x');
  }
  WriteFileBytes(dir.File("D3.DBT"), memo_file);

  // References in a shuffled order, so that memos are read back and forth over a file
  // much larger than one read window.
  std::string table = FileBytes(dir.File("D3.DBF"));
  std::vector<std::string> references;
  for (size_t i = 11; i < stored.size(); ++i) references.push_back(stored[i].memo_field);
  std::shuffle(references.begin(), references.end(), random);
  for (size_t i = 11; i < stored.size(); ++i) SetReference(table, i, references[i - 11]);
  WriteFileBytes(dir.File("D3.DBF"), table);
  ASSERT_GT(memo_file.size(), 3u * 256 * 1024);

  ScratchDirectory expected;
  const std::vector<std::string> expected_references = AppendAsTheEngineWould(dir.Path(), expected.File("D3.DBT"));
  ASSERT_TRUE(RunPacker(dir.Path()).packed);

  // Block 0 carries the pack's stamp, the one the packed table carries.
  EXPECT_EQ(TableStampBytes(FileBytes(dir.File("D3.DBF"))).substr(0, 4), "D3PK");
  EXPECT_EQ(FileBytes(dir.File("D3.DBT")),
            WithStampOf(FileBytes(expected.File("D3.DBT")), FileBytes(dir.File("D3.DBF"))));
  std::vector<std::string> packed_references;
  for (const StoredCall& call : ReadStoredCalls(dir.Path())) packed_references.push_back(call.memo_field);
  EXPECT_EQ(packed_references, expected_references);
}

}  // namespace
