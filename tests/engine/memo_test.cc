// The memo file: its fresh layout, appends, reads, rewrites and the text helpers.
#include <array>

#include "engine/byte_coding.h"
#include "engine/memo_text.h"
#include "engine/text.h"
#include "platform/files.h"
#include "tests/engine/engine_fixture.h"

namespace engine_test {
namespace {

using MemoText = std::array<uint8_t, 4096>;

class MemoTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    path_ = PathOf("D3.DBT");
    ASSERT_EQ(CreateMemoFile(path_), kOk);
  }

  static MemoText TextOf(std::string_view text) {
    MemoText buffer{};
    std::copy(text.begin(), text.end(), buffer.begin());
    if (text.size() < buffer.size()) buffer[text.size()] = kMemoEnd;
    return buffer;
  }

  static std::string UpToEnd(const MemoText& buffer) {
    const auto end = std::find(buffer.begin(), buffer.end(), kMemoEnd);
    return std::string(buffer.begin(), end);
  }

  int32_t NextBlockOnDisk() {
    const Bytes file = ReadBytes(path_);
    return LongFromBytes(std::span<const uint8_t, 4>(file.data(), 4));
  }

  std::string Append(MemoHandle& memo, std::string_view text) {
    MemoText buffer = TextOf(text);
    std::string block_text;
    EXPECT_EQ(AppendMemo(memo, buffer, block_text), kOk);
    return block_text;
  }

  std::string path_;
};

TEST_F(MemoTest, AFreshFileIsBlockZeroAndOneEndByte) {
  const Bytes file = ReadBytes(path_);
  ASSERT_EQ(file.size(), 513u);
  Bytes expected(513, 0);
  expected[0] = 1;
  expected[512] = 26;
  EXPECT_EQ(file, expected);
  auto memo = OpenMemo(path_, 1);
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->status, kHandleOpen);
  EXPECT_EQ(memo->next_block, 1);
  EXPECT_EQ(memo->share_mode, 32);
  EXPECT_EQ(CloseMemoFile(memo), kOk);
  EXPECT_EQ(memo, nullptr);
}

TEST_F(MemoTest, TheFirstAppendWritesTheTextAndTwoEndBytesAtBlockOne) {
  auto memo = OpenMemo(path_);
  EXPECT_EQ(Append(*memo, "abc"), "         1");
  const Bytes file = ReadBytes(path_);
  ASSERT_EQ(file.size(), 517u);
  EXPECT_EQ(Bytes(file.begin() + 512, file.end()), (Bytes{'a', 'b', 'c', 26, 26}));
  EXPECT_EQ(NextBlockOnDisk(), 2);
  EXPECT_EQ(memo->next_block, 2);
  EXPECT_EQ(Append(*memo, "next"), "         2");
  EXPECT_EQ(NextBlockOnDisk(), 3);
}

// A memo of n bytes, the text and one byte 26, takes (n div 512) + 1 blocks, and ends
// in two bytes 26: where the first ends a block, the second starts the block NextBlock
// passed over, which is the memo's own.
TEST_F(MemoTest, AMemoTakesNDiv512PlusOneBlocksAndEndsInTwo26) {
  const struct {
    size_t characters;
    int32_t blocks;
  } cases[] = {{0, 1},    {1, 1},    {509, 1},  {510, 1},  {511, 2}, {512, 2},
               {1021, 2}, {1022, 2}, {1023, 3}, {4094, 8}, {4095, 9}};
  constexpr size_t kEndBytes = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.characters);
    ASSERT_EQ(CreateMemoFile(path_), kOk);
    auto memo = OpenMemo(path_);
    const std::string text(c.characters, 'x');
    const std::string block_text = Append(*memo, text);
    EXPECT_EQ(NextBlockOnDisk(), 1 + c.blocks);
    EXPECT_EQ(MemoEndBytes(c.characters, MemoPlace::kAppended), kEndBytes);
    const Bytes file = ReadBytes(path_);
    ASSERT_EQ(file.size(), 512 + c.characters + kEndBytes);
    EXPECT_EQ(Bytes(file.begin() + 512 + static_cast<std::ptrdiff_t>(c.characters), file.end()), Bytes(kEndBytes, 26));
    MemoText read{};
    ASSERT_EQ(ReadMemo(*memo, read, block_text), kOk);
    EXPECT_EQ(UpToEnd(read), text);
  }
}

// A text that fills its whole area has no room left in the caller's buffer for the
// second end byte: it is written all the same, by itself, and the buffer past the
// area is not touched.
TEST_F(MemoTest, ATextFillingItsAreaStillEndsInTwo26WhereTheyFit) {
  const struct {
    size_t buffer_size;
    int32_t max_memo_size;
    size_t characters;  // what is kept: one byte fewer than the area
    size_t end_bytes;
    int32_t blocks;
  } cases[] = {{600, 4096, 599, 2, 2}, {4096, 100, 99, 2, 1}, {512, 4096, 511, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buffer_size);
    ASSERT_EQ(CreateMemoFile(path_), kOk);
    auto memo = OpenMemo(path_);
    memo->options.max_memo_size = c.max_memo_size;
    std::vector<uint8_t> buffer(c.buffer_size, 'z');
    std::string block_text;
    ASSERT_EQ(AppendMemo(*memo, buffer, block_text), kOk);
    EXPECT_EQ(NextBlockOnDisk(), 1 + c.blocks);
    Bytes expected(c.characters, 'z');
    expected.insert(expected.end(), c.end_bytes, 26);
    const Bytes file = ReadBytes(path_);
    EXPECT_EQ(Bytes(file.begin() + 512, file.end()), expected);
    EXPECT_EQ(std::count(buffer.begin() + static_cast<std::ptrdiff_t>(c.characters) + 1, buffer.end(), 'z'),
              static_cast<std::ptrdiff_t>(c.buffer_size - c.characters - 1));
  }
}

TEST_F(MemoTest, AFailedWriteOfTheSecondEndByteIsReported) {
  auto memo = OpenMemo(path_);
  int writes = 0;
  SetFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kWrite && ++writes == 2 ? 101 : 0;
  });
  std::vector<uint8_t> buffer(600, 'z');
  std::string block_text = "unchanged";
  EXPECT_EQ(AppendMemo(*memo, buffer, block_text), kShortWrite);
  SetFaultHook({});
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(block_text, "unchanged");
  EXPECT_EQ(memo->next_block, 1);
  EXPECT_EQ(NextBlockOnDisk(), 1);
}

TEST_F(MemoTest, TheScanPutsTheEndBytesIntoTheCallersBuffer) {
  auto memo = OpenMemo(path_);
  MemoText empty{};  // first byte 0
  std::string block_text;
  ASSERT_EQ(AppendMemo(*memo, empty, block_text), kOk);
  EXPECT_EQ(empty[0], 26);
  EXPECT_EQ(empty[1], 26);
  EXPECT_EQ(empty[2], 0);
  EXPECT_EQ(ReadBytes(path_).size(), 514u);
  EXPECT_EQ(NextBlockOnDisk(), 2);

  MemoText full;
  full.fill('y');
  ASSERT_EQ(AppendMemo(*memo, full, block_text), kOk);
  EXPECT_EQ(block_text, "         2");
  EXPECT_EQ(full[4095], 26);
  EXPECT_EQ(full[4094], 'y');
  const Bytes file = ReadBytes(path_);
  ASSERT_EQ(file.size(), 1024u + 4097u);  // the second end byte starts the memo's spare block
  EXPECT_EQ(file[file.size() - 2], 26);
  EXPECT_EQ(file.back(), 26);
  EXPECT_EQ(std::count(file.begin() + 1024, file.end(), 'y'), 4095);
  EXPECT_EQ(NextBlockOnDisk(), 2 + 9);
}

TEST_F(MemoTest, ReadMemoReturnsTheTextAndWhatFollows) {
  auto memo = OpenMemo(path_);
  const std::string first = Append(*memo, "first memo");
  const std::string last = Append(*memo, "last one");
  MemoText buffer;
  buffer.fill('#');
  ASSERT_EQ(ReadMemo(*memo, buffer, first), kOk);
  EXPECT_EQ(UpToEnd(buffer), "first memo");
  buffer.fill('#');
  ASSERT_EQ(ReadMemo(*memo, buffer, last), kOk);  // fewer than 4096 bytes left: no error
  EXPECT_EQ(UpToEnd(buffer), "last one");
  EXPECT_EQ(buffer[9], 26);   // the file ends after the text's two end bytes;
  EXPECT_EQ(buffer[10], 26);  // past it: an end byte, then zeros,
  EXPECT_EQ(buffer[11], 0);   // never what an earlier read left there
  EXPECT_EQ(ReadMemo(*memo, buffer, "  " + TrimText(last, 'L')), kOk);
}

// A memo far longer than one read comes whole into a large area, wherever its end
// byte falls against the pieces the read goes in, with another memo after it; nothing
// of what the area held before is left.
TEST_F(MemoTest, ReadMemoTakesALongMemoWholeUpToItsEnd) {
  constexpr size_t kArea = 128 * 1024;
  auto memo = OpenMemo(path_);
  memo->options.max_memo_size = static_cast<int32_t>(kArea);
  for (const size_t length : {size_t{4095}, size_t{4096}, size_t{4097}, size_t{12287}, size_t{12288}, size_t{70000}}) {
    SCOPED_TRACE(length);
    std::string text;
    for (size_t i = 0; text.size() < length; ++i) text += "text " + std::to_string(i) + "\r\n";
    text.resize(length);
    std::vector<uint8_t> write(text.begin(), text.end());
    write.insert(write.end(), 2, kMemoEnd);
    std::string block_text;
    ASSERT_EQ(AppendMemo(*memo, write, block_text), kOk);
    Append(*memo, "the next call's memo");
    std::vector<uint8_t> read(kArea, '#');
    ASSERT_EQ(ReadMemo(*memo, read, block_text), kOk);
    const auto end = std::find(read.begin(), read.end(), kMemoEnd);
    EXPECT_TRUE(std::string(read.begin(), end) == text);
    EXPECT_EQ(std::count(read.begin(), read.end(), '#'), 0);
  }
}

TEST_F(MemoTest, ReadMemoBoundsItsReadByMaxMemoSize) {
  auto memo = OpenMemo(path_);
  const std::string block_text = Append(*memo, std::string(600, 'm'));
  memo->options.max_memo_size = 100;
  MemoText buffer;
  buffer.fill('#');
  ASSERT_EQ(ReadMemo(*memo, buffer, block_text), kOk);
  EXPECT_EQ(buffer[98], 'm');
  EXPECT_EQ(buffer[99], 26);  // a full area without its end byte ends in one
  EXPECT_EQ(buffer[100], '#');
  memo->options.max_memo_size = 2;
  EXPECT_EQ(ReadMemo(*memo, buffer, block_text), kNoMemory);
}

TEST_F(MemoTest, AReferenceThatIsNoNumberAnswers515AndTouchesNothing) {
  auto memo = OpenMemo(path_);
  Append(*memo, "keep");
  const Bytes before = ReadBytes(path_);
  for (const char* block_text : {"          ", "", "abc", "  12x", "1 2", "-1", "99999999999"}) {
    MemoText buffer = TextOf("new text");
    EXPECT_EQ(ReadMemo(*memo, buffer, block_text), kFieldNotFound) << block_text;
    EXPECT_EQ(RewriteMemo(*memo, buffer, block_text), kFieldNotFound) << block_text;
    EXPECT_EQ(UpToEnd(buffer), "new text");
  }
  EXPECT_EQ(ReadBytes(path_), before);
}

TEST_F(MemoTest, RewriteInPlaceLeavesNextBlockAndLength) {
  auto memo = OpenMemo(path_);
  const std::string first = Append(*memo, "original text");
  const std::string second = Append(*memo, "second");
  const size_t length = ReadBytes(path_).size();
  MemoText buffer = TextOf("shorter");
  ASSERT_EQ(RewriteMemo(*memo, buffer, first), kOk);
  EXPECT_EQ(NextBlockOnDisk(), 3);
  EXPECT_EQ(memo->next_block, 3);
  EXPECT_EQ(ReadBytes(path_).size(), length);
  MemoText read{};
  ASSERT_EQ(ReadMemo(*memo, read, first), kOk);
  EXPECT_EQ(UpToEnd(read), "shorter");
  ASSERT_EQ(ReadMemo(*memo, read, second), kOk);
  EXPECT_EQ(UpToEnd(read), "second");
}

// A rewrite in place ends its text as an append does, inside the blocks of the memo it
// replaces: here the longest text of the same block count, so that a second end byte
// that is not written shows. NextBlock, the next memo and the length stay as they were.
TEST_F(MemoTest, ARewriteInPlaceEndsInTwo26WhereTheyFit) {
  const struct {
    size_t characters;
    size_t end_bytes;
  } cases[] = {{0, 2}, {1, 2}, {509, 2}, {510, 2}, {511, 1}, {512, 2}, {1021, 2}, {1022, 2}, {1023, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.characters);
    ASSERT_EQ(CreateMemoFile(path_), kOk);
    auto memo = OpenMemo(path_);
    const size_t old_characters = (c.characters + 1) / kMemoBlockSize * kMemoBlockSize + 510;
    const std::string block_text = Append(*memo, std::string(old_characters, 'o'));
    const std::string next = Append(*memo, "next");
    const int32_t next_block = memo->next_block;
    Bytes expected = ReadBytes(path_);

    const std::string text(c.characters, 'r');
    MemoText buffer = TextOf(text);
    ASSERT_EQ(RewriteMemo(*memo, buffer, block_text), kOk);
    EXPECT_EQ(MemoEndBytes(c.characters, MemoPlace::kInPlace), c.end_bytes);
    std::copy(text.begin(), text.end(), expected.begin() + 512);
    std::fill_n(expected.begin() + 512 + static_cast<std::ptrdiff_t>(c.characters), c.end_bytes, 26);
    EXPECT_EQ(ReadBytes(path_), expected);
    EXPECT_EQ(memo->next_block, next_block);
    MemoText read{};
    ASSERT_EQ(ReadMemo(*memo, read, block_text), kOk);
    EXPECT_EQ(UpToEnd(read), text);
    ASSERT_EQ(ReadMemo(*memo, read, next), kOk);
    EXPECT_EQ(UpToEnd(read), "next");
  }
}

TEST_F(MemoTest, AFailedAppendDoesNotAdvanceNextBlock) {
  auto memo = OpenMemo(path_);
  SetFaultHook([](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kWrite ? 101 : 0;
  });
  MemoText buffer = TextOf("lost");
  std::string block_text = "unchanged";
  EXPECT_EQ(AppendMemo(*memo, buffer, block_text), kShortWrite);
  EXPECT_EQ(block_text, "unchanged");
  EXPECT_EQ(memo->next_block, 1);
  SetFaultHook({});
  EXPECT_EQ(Append(*memo, "kept"), "         1");  // the same blocks again
}

TEST_F(MemoTest, AFailedHeaderWriteLeavesTheOldNextBlockOnDisk) {
  auto memo = OpenMemo(path_);
  int writes = 0;
  SetFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kWrite && ++writes == 2 ? 101 : 0;
  });
  MemoText buffer = TextOf("written, not counted");
  std::string block_text;
  EXPECT_EQ(AppendMemo(*memo, buffer, block_text), kShortWrite);
  SetFaultHook({});
  EXPECT_EQ(NextBlockOnDisk(), 1);
  // The text reached block 1: the next memo goes after it, never over it.
  EXPECT_EQ(Append(*memo, "next"), "         2");
  EXPECT_EQ(NextBlockOnDisk(), 3);
}

TEST_F(MemoTest, RefreshSeesAnotherHandlesAppend) {
  auto mine = OpenMemo(path_, 1);
  auto other = OpenMemo(path_, 1);
  Append(*other, "theirs");
  EXPECT_EQ(mine->next_block, 1);
  ASSERT_EQ(RefreshMemoFile(*mine), kOk);
  EXPECT_EQ(mine->next_block, 2);
  EXPECT_EQ(Append(*mine, "mine"), "         2");  // an append reads NextBlock from disk anyway
  EXPECT_EQ(FlushMemoFile(*mine), kOk);
}

TEST_F(MemoTest, OpenFailuresLeaveNoHandle) {
  WriteBytes(PathOf("SHORT.DBT"), Bytes(511, 0));
  const struct {
    std::string path;
    DbStatus expected;
  } cases[] = {{PathOf("MISSING.DBT"), 2}, {PathOf("SHORT.DBT"), kShortRead}, {PathOf("X/D3.DBT"), 3}};
  for (const auto& c : cases) {
    std::unique_ptr<MemoHandle> memo;
    EXPECT_EQ(OpenMemoFile(c.path, 1, memo), c.expected) << c.path;
    EXPECT_EQ(memo, nullptr);
  }
  EXPECT_EQ(CreateMemoFile(PathOf("X/NEW.DBT")), 3);
}

TEST_F(MemoTest, AHandleWhoseOpenDidNotCompleteAnswers519) {
  MemoHandle incomplete;
  incomplete.status = kMemoNotOpen;
  MemoText buffer = TextOf("x");
  std::string block_text;
  EXPECT_EQ(ReadMemo(incomplete, buffer, "         1"), kMemoNotOpen);
  EXPECT_EQ(AppendMemo(incomplete, buffer, block_text), kMemoNotOpen);
  EXPECT_EQ(RewriteMemo(incomplete, buffer, "         1"), kMemoNotOpen);
  std::unique_ptr<MemoHandle> none;
  EXPECT_EQ(CloseMemoFile(none), kMemoNotOpen);
}

TEST(MemoTextTest, TrimTextModes) {
  const struct {
    std::string text;
    char mode;
    std::string expected;
  } cases[] = {
      {"  a b  ", 'E', "ab"},
      {"  a b  ", 'e', "ab"},
      {"  a b  ", 'L', "a b  "},
      {"  a b  ", 'l', "a b  "},
      {"  a b  ", 'T', "  a b"},
      {"  a b  ", 't', "  a b"},
      {"  a b  ", 'X', "  a b  "},
      {std::string("ab \0 \0", 6), 'T', "ab"},
      {"", 'E', ""},
      {"", 'L', ""},
      {"", 'T', ""},
      {"   ", 'L', ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimText(c.text, c.mode), c.expected) << "[" << c.text << "] " << c.mode;
  EXPECT_EQ(StripTrailing(std::string("x \0", 3)), "x");
}

TEST(MemoTextTest, BlockTextIsTenRightAlignedDigits) {
  EXPECT_EQ(BlockTextOf(1), "         1");
  EXPECT_EQ(BlockTextOf(4194303), "   4194303");
  EXPECT_EQ(BlockTextOf(2147483647), "2147483647");
  int32_t block = 0;
  EXPECT_TRUE(BlockFromText("     12345", block));
  EXPECT_EQ(block, 12345);
  EXPECT_TRUE(BlockFromText("2147483647", block));
  EXPECT_EQ(block, INT32_MAX);
  // Some writers left-align the number: blanks on either side are no part of it.
  for (std::string_view aligned : {"12        ", "    12    ", "12 "}) {
    block = 0;
    EXPECT_TRUE(BlockFromText(aligned, block)) << "[" << aligned << "]";
    EXPECT_EQ(block, 12) << "[" << aligned << "]";
  }
  for (std::string_view bad : {"", "   ", "2147483648", "1 2", "+5", "0x10"}) {
    EXPECT_FALSE(BlockFromText(bad, block)) << bad;
  }
}

// NextBlock's four bytes are unsigned: block numbers go on to 2^32 - 1, in the memo
// field's ten characters, in the handle, and back to block 0 unchanged.
TEST_F(MemoTest, BlockNumbersReachAsFarAsNextBlocksFourBytes) {
  const struct {
    std::string_view text;
    bool whole;  // taken as a block number
    int64_t block;
  } cases[] = {
      {"   4194304", true, 4194304}, {"2147483648", true, 2147483648}, {"4294967295", true, 4294967295},
      {"4294967296", false, 0},      {"9999999999", false, 0},
  };
  for (const auto& c : cases) {
    int64_t block = 0;
    EXPECT_EQ(BlockFromText(c.text, block), c.whole) << c.text;
    if (c.whole) {
      EXPECT_EQ(block, c.block) << c.text;
      EXPECT_EQ(BlockTextOf(block), c.text);
    }
    int32_t narrow = 0;  // the 32-bit callers still stop at 2^31 - 1
    EXPECT_EQ(BlockFromText(c.text, narrow), c.whole && c.block <= INT32_MAX) << c.text;
  }

  for (const uint32_t next_block : {uint32_t{0x80000000}, uint32_t{0xFFFFFFFF}}) {
    Bytes file = ReadBytes(path_);
    UnsignedLongToBytes(next_block, std::span<uint8_t, 4>(file.data(), 4));
    WriteBytes(path_, file);
    auto memo = OpenMemo(path_, 1);
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->next_block, int64_t{next_block});
    ASSERT_EQ(WriteMemoHeader(*memo), kOk);
    EXPECT_EQ(static_cast<uint32_t>(NextBlockOnDisk()), next_block);
  }
}

TEST(MemoTextTest, LongsAreLittleEndianAndSigned) {
  std::array<uint8_t, 4> bytes{};
  LongToBytes(-2, bytes);
  EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(LongFromBytes(bytes), -2);
  LongToBytes(0x01020304, bytes);
  EXPECT_EQ(bytes, (std::array<uint8_t, 4>{4, 3, 2, 1}));
  EXPECT_EQ(LongFromBytes(std::array<uint8_t, 4>{0, 0, 0, 0x80}), INT32_MIN);
}

}  // namespace
}  // namespace engine_test
