// The memo copier against a plain model of the packed layout (each memo's text to its
// first 0 or 26, two bytes 26, zeros to the next block), over old files laid out by
// hand: runs of memos already in that layout, runs broken by a left-out or moved memo,
// bytes after a memo's end that are not what a pack writes, memos longer than the
// copier's window or far from it, and files and block numbers past 2 and 4 GiB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "calls/call_table_layout.h"
#include "engine/memo_file.h"
#include "pack/memo_copier.h"
#include "engine/text.h"
#include "platform/files.h"
#include "tests/pack/pack_fixture.h"

namespace {

constexpr char kEnd = 26;
constexpr int64_t kBlock = 512;

// An old memo file being laid out: block 0, then memos where the case puts them.
struct OldFile {
  std::string bytes = std::string(kBlock, '\0');
  // The text, two end bytes and zeros to the block's end, from the next free block;
  // its block.
  int64_t Append(const std::string& text) {
    const int64_t block = static_cast<int64_t>((bytes.size() + kBlock - 1) / kBlock);
    bytes.resize(static_cast<size_t>(block * kBlock), '\0');
    bytes += text + kEnd + kEnd;
    return block;
  }
  void Put(int64_t offset, const std::string& what) {
    if (bytes.size() < static_cast<size_t>(offset) + what.size())
      bytes.resize(static_cast<size_t>(offset) + what.size());
    bytes.replace(static_cast<size_t>(offset), what.size(), what);
  }
};

// What a pack of `blocks` of `old` must give, from the fresh file's bytes on.
std::string PackedModel(const std::string& old, const std::vector<int64_t>& blocks, std::string fresh) {
  int64_t next = 1;
  for (const int64_t block : blocks) {
    const size_t start = static_cast<size_t>(block * kBlock);
    size_t end = old.find_first_of(std::string{kEnd, '\0'}, start);
    if (end == std::string::npos) end = old.size();
    const std::string text = old.substr(start, end - start);
    const size_t at = static_cast<size_t>(next * kBlock);
    if (fresh.size() < at + text.size() + 2) fresh.resize(at + text.size() + 2, '\0');
    fresh.replace(at, text.size() + 2, text + kEnd + kEnd);
    next += static_cast<int64_t>((text.size() + 1) / kBlock + 1);
  }
  for (int i = 0; i < 4; ++i) fresh[static_cast<size_t>(i)] = static_cast<char>(next >> (8 * i));
  return fresh;
}

struct Copied {
  std::string bytes;  // the new file
  std::vector<std::string> references;
  int data_writes = 0;  // writes the observer heard past block 0
};

// The copier run over `old` for `blocks`, in that order, with a fresh new file.
Copied CopyMemos(const ScratchDirectory& dir, const std::string& old, const std::vector<int64_t>& blocks) {
  WriteFileBytes(dir.File("OLD.DBT"), old);
  Copied copied;
  platform::FileEnv env;
  const std::string new_path = dir.File("NEW.DBT");
  env.observer = [&](const platform::FileEvent& event) {
    if (event.op == platform::FileOp::kWrite && event.path == new_path && event.offset >= kBlock) ++copied.data_writes;
  };
  EXPECT_EQ(CreateMemoFile(new_path), kOk);
  std::unique_ptr<MemoHandle> source;
  std::unique_ptr<MemoHandle> target;
  EXPECT_EQ(OpenMemoFile(dir.File("OLD.DBT"), 0, source), kOk);
  EXPECT_EQ(OpenMemoFile(new_path, 0, target, {4096, &env}), kOk);
  if (!source || !target) return copied;
  MemoCopier copier;
  EXPECT_EQ(copier.Start(*source, *target), kOk);
  for (const int64_t block : blocks) {
    std::string reference;
    EXPECT_EQ(copier.Copy(static_cast<uint32_t>(block), reference), kOk) << "block " << block;
    copied.references.push_back(reference);
  }
  EXPECT_EQ(copier.Finish(), kOk);
  EXPECT_EQ(CloseMemoFile(source), kOk);
  EXPECT_EQ(CloseMemoFile(target), kOk);
  copied.bytes = FileBytes(new_path);
  return copied;
}

std::string Text(size_t length, char tag) {
  std::string text(length, tag);
  for (size_t i = 0; i < length; i += 61) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

struct RunCase {
  const char* name;
  // Lays out the old file and answers the blocks to copy, in order.
  std::function<std::vector<int64_t>(OldFile&)> lay_out;
  int data_writes;  // 0: not counted
};

const RunCase kRunCases[] = {
    {"a run in its packed layout goes in one piece",
     [](OldFile& old) {
       std::vector<int64_t> blocks;
       for (size_t length : {10, 509, 510, 511, 512, 1500, 3}) blocks.push_back(old.Append(Text(length, 'r')));
       return blocks;
     },
     1},
    {"a left-out memo breaks the run in two",
     [](OldFile& old) {
       const int64_t a = old.Append(Text(700, 'a'));
       const int64_t b = old.Append(Text(300, 'b'));
       old.Append(Text(900, 'x'));  // a deleted call's
       const int64_t c = old.Append(Text(100, 'c'));
       const int64_t d = old.Append(Text(2000, 'd'));
       return std::vector<int64_t>{a, b, c, d};
     },
     2},
    {"a revised memo that moved to the end of the file",
     [](OldFile& old) {
       old.Append(Text(200, 'o'));  // the revision's older text, left behind
       const int64_t b = old.Append(Text(800, 'b'));
       const int64_t c = old.Append(Text(50, 'c'));
       const int64_t a = old.Append(Text(1200, 'a'));
       return std::vector<int64_t>{a, b, c};
     },
     0},
    {"stray bytes after the end bytes in a memo's last block",
     [](OldFile& old) {
       const int64_t a = old.Append(Text(100, 'a'));
       old.Put(a * kBlock + 102, "left over from a longer text");
       const int64_t b = old.Append(Text(600, 'b'));
       old.Put(b * kBlock + 602, std::string(kBlock * 2 - 602, 'z'));  // to the last byte of its block
       const int64_t c = old.Append(Text(40, 'c'));
       return std::vector<int64_t>{a, b, c};
     },
     0},
    {"a second end byte written over, and a text ended by a zero",
     [](OldFile& old) {
       const int64_t a = old.Append(Text(100, 'a'));
       old.Put(a * kBlock + 101, "Q");
       const int64_t b = old.Append(Text(200, 'b'));
       old.Put(b * kBlock + 200, std::string(2, '\0'));
       const int64_t c = old.Append(Text(30, 'c'));
       return std::vector<int64_t>{a, b, c};
     },
     0},
    {"a text running on over where its end bytes were, into the next memo",
     [](OldFile& old) {
       const int64_t a = old.Append(Text(300, 'a'));
       old.Put(a * kBlock + 300, std::string(kBlock - 300, 'r'));
       const int64_t b = old.Append(Text(100, 'b'));
       return std::vector<int64_t>{a, b};
     },
     0},
    {"memos longer than the window, one ending at a window's edge",
     [](OldFile& old) {
       const int64_t a = old.Append(Text(1536 * 1024 + 7, 'a'));
       const int64_t b = old.Append(Text(3, 'b'));
       const int64_t c = old.Append(Text(2 * 1024 * 1024 - 3 * kBlock - 2, 'c'));
       const int64_t d = old.Append(Text(90, 'd'));
       return std::vector<int64_t>{a, b, c, d};
     },
     0},
    {"memos behind the window and far ahead of it, read by themselves",
     [](OldFile& old) {
       const int64_t first = old.Append(Text(400, 'f'));
       old.Append(Text(3 * 1024 * 1024, 'x'));
       const int64_t middle = old.Append(Text(700, 'm'));
       old.Append(Text(3 * 1024 * 1024, 'y'));
       const int64_t last = old.Append(Text(5000, 'l'));
       return std::vector<int64_t>{middle, first, last, middle, first};
     },
     0},
    {"a memo without end bytes running to the end of the file",
     [](OldFile& old) {
       const int64_t a = old.Append(Text(100, 'a'));
       const int64_t b = old.Append("");
       old.bytes.resize(static_cast<size_t>(b * kBlock));
       old.bytes += Text(1300, 'e');
       return std::vector<int64_t>{a, b};
     },
     0},
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class MemoRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(MemoRunTest, CopyIsThePackedLayout) {
  const RunCase& c = GetParam();
  ScratchDirectory dir;
  OldFile old;
  const std::vector<int64_t> blocks = c.lay_out(old);
  const Copied copied = CopyMemos(dir, old.bytes, blocks);
  const std::string expected = PackedModel(old.bytes, blocks, FreshMemoFile());
  ASSERT_EQ(copied.bytes.size(), expected.size());
  const auto differ = std::mismatch(copied.bytes.begin(), copied.bytes.end(), expected.begin());
  EXPECT_TRUE(differ.first == copied.bytes.end())
      << "first difference at byte " << (differ.first - copied.bytes.begin());
  if (c.data_writes > 0) {
    EXPECT_EQ(copied.data_writes, c.data_writes);
  }
  ASSERT_EQ(copied.references.size(), blocks.size());
  EXPECT_EQ(copied.references.front(), "         1");
}

INSTANTIATE_TEST_SUITE_P(Layouts, MemoRunTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Sparse files: only the blocks written take room on the disk.
class FarMemoTest : public ::testing::Test {
 protected:
  void OpenPair(const std::string& old) {
    WriteFileBytes(dir_.File("OLD.DBT"), old);
    ASSERT_EQ(CreateMemoFile(dir_.File("NEW.DBT")), kOk);
    ASSERT_EQ(OpenMemoFile(dir_.File("OLD.DBT"), 0, source_), kOk);
    ASSERT_EQ(OpenMemoFile(dir_.File("NEW.DBT"), 0, target_), kOk);
  }
  void TearDown() override {
    if (source_) (void)CloseMemoFile(source_);
    if (target_) (void)CloseMemoFile(target_);
  }
  std::string ReadAt(const std::string& name, int64_t offset, size_t length) {
    platform::File file;
    EXPECT_EQ(platform::OpenFile(dir_.File(name), file), 0);
    std::string bytes(length, '\0');
    size_t got = 0;
    EXPECT_EQ(platform::SeekFile(file, offset), 0);
    EXPECT_EQ(platform::ReadUpTo(file, std::span(reinterpret_cast<uint8_t*>(bytes.data()), length), got), 0);
    bytes.resize(got);
    return bytes;
  }

  ScratchDirectory dir_;
  std::unique_ptr<MemoHandle> source_;
  std::unique_ptr<MemoHandle> target_;
};

TEST_F(FarMemoTest, MemosPastTwoAndFourGibAreCopiedAndPlaced) {
  OldFile old;
  const int64_t near = old.Append("near the start");
  ASSERT_NO_FATAL_FAILURE(OpenPair(old.bytes));
  // Memos past 2 GiB and past 4 GiB of the old file, the file cut past them.
  const int64_t past_two = (int64_t{1} << 31) / kBlock + 5;
  const int64_t past_four = (int64_t{1} << 32) / kBlock + 9;
  {
    platform::File file;
    ASSERT_EQ(platform::OpenFile(dir_.File("OLD.DBT"), file), 0);
    for (const auto& [block, text] : {std::pair{past_two, "past two"}, std::pair{past_four, "past four"}}) {
      const std::string bytes = std::string(text) + kEnd + kEnd;
      ASSERT_EQ(platform::SeekFile(file, block * kBlock), 0);
      ASSERT_EQ(platform::WriteAll(file, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())), 0);
    }
    ASSERT_EQ(platform::TruncateFile(file, past_four * kBlock + 3 * kBlock), 0);
  }

  // Into the new file from a block past 4 GiB on, as a table of millions of calls packs.
  const uint32_t first = static_cast<uint32_t>((int64_t{1} << 32) / kBlock + 100);
  MemoCopier copier;
  ASSERT_EQ(copier.Start(*source_, *target_, first), kOk);
  std::vector<std::string> references;
  for (const int64_t block : {past_four, near, past_two}) {
    std::string reference;
    ASSERT_EQ(copier.Copy(static_cast<uint32_t>(block), reference), kOk) << block;
    references.push_back(reference);
  }
  ASSERT_EQ(copier.Finish(), kOk);
  EXPECT_EQ(references, (std::vector<std::string>{BlockTextOf(first), BlockTextOf(first + 1), BlockTextOf(first + 2)}));
  for (const auto& [at, text] : {std::pair{0, "past four"}, std::pair{1, "near the start"}, std::pair{2, "past two"}}) {
    const std::string want = std::string(text) + kEnd + kEnd;
    EXPECT_EQ(ReadAt("NEW.DBT", (int64_t{first} + at) * kBlock, want.size()), want) << text;
  }
  const uint32_t next = first + 3;
  EXPECT_EQ(ReadAt("NEW.DBT", 0, 4),
            std::string({static_cast<char>(next & 0xff), static_cast<char>((next >> 8) & 0xff),
                         static_cast<char>((next >> 16) & 0xff), static_cast<char>(next >> 24)}));
}

TEST_F(FarMemoTest, PackKeepsAMemoPastBlockTwoToTheThirtyOne) {
  WriteCallFiles(dir_.Path(), {{"ADAMS", "first"}, {"BAKER", "moved far"}, {"CLARK", "gone", '*'}, {"DAVIS", "last"}});
  // BAKER's memo placed at a block number past a signed count's reach (1 TiB into
  // D3.DBT), the file cut a block after it.
  const int64_t far_block = (int64_t{1} << 31) + 77;
  {
    platform::File file;
    ASSERT_EQ(platform::OpenFile(dir_.File("D3.DBT"), file), 0);
    const std::string text = std::string("kept from far out") + kEnd + kEnd;
    ASSERT_EQ(platform::SeekFile(file, far_block * kBlock), 0);
    ASSERT_EQ(platform::WriteAll(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())), 0);
    ASSERT_EQ(platform::TruncateFile(file, (far_block + 1) * kBlock), 0);
  }
  std::string table = FileBytes(dir_.File("D3.DBF"));
  const size_t header_length = static_cast<uint8_t>(table[8]) | (static_cast<uint8_t>(table[9]) << 8);
  table.replace(header_length + kCallRecordLength + CallFieldOffset(kMemoField), kBlockTextWidth,
                BlockTextOf(static_cast<uint32_t>(far_block)));
  WriteFileBytes(dir_.File("D3.DBF"), table);

  const PackRun run = RunPacker(dir_.Path());
  ASSERT_TRUE(run.packed) << run.lines << run.errors;
  const CallContent live = LiveContent(dir_.Path());
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(live[0].second, "first");
  EXPECT_EQ(live[1].second, "kept from far out");
  EXPECT_EQ(live[2].second, "last");
  EXPECT_LT(FileBytes(dir_.File("D3.DBT")).size(), 4u * kBlock);
}

TEST_F(FarMemoTest, RefusedOnlyWhereNextBlockEnds) {
  OldFile old;
  const int64_t one_block = old.Append(Text(510, 'o'));  // with its first end byte, one block
  const int64_t two_blocks = old.Append(Text(511, 't'));
  ASSERT_NO_FATAL_FAILURE(OpenPair(old.bytes));
  struct Case {
    uint32_t first;
    int64_t block;
    bool copied;
  };
  const Case cases[] = {
      {kLastMemoBlock - 1, one_block, true},  // NextBlock ends at its largest
      {kLastMemoBlock - 2, two_blocks, true},
      {kLastMemoBlock, one_block, false},
      {kLastMemoBlock - 1, two_blocks, false},
  };
  for (const Case& c : cases) {
    MemoCopier copier;
    ASSERT_EQ(copier.Start(*source_, *target_, c.first), kOk);
    std::string reference;
    EXPECT_EQ(copier.Copy(static_cast<uint32_t>(c.block), reference), c.copied ? kOk : kPositionOutOfRange)
        << c.first << " " << c.block;
    if (c.copied) {
      EXPECT_EQ(reference, BlockTextOf(c.first));
      EXPECT_EQ(copier.NextBlock(), int64_t{kLastMemoBlock});
    }
  }
}

}  // namespace
