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
  EXPECT_EQ(memo->Status, kHandleOpen);
  EXPECT_EQ(memo->NextBlock, 1);
  EXPECT_EQ(memo->ShareMode, 32);
  EXPECT_EQ(CloseMemoFile(memo), kOk);
  EXPECT_EQ(memo, nullptr);
}

TEST_F(MemoTest, TheFirstAppendWritesFourBytesAtBlockOne) {
  auto memo = OpenMemo(path_);
  EXPECT_EQ(Append(*memo, "abc"), "         1");
  const Bytes file = ReadBytes(path_);
  ASSERT_EQ(file.size(), 516u);
  EXPECT_EQ(Bytes(file.begin() + 512, file.end()), (Bytes{'a', 'b', 'c', 26}));
  EXPECT_EQ(NextBlockOnDisk(), 2);
  EXPECT_EQ(memo->NextBlock, 2);
  EXPECT_EQ(Append(*memo, "next"), "         2");
  EXPECT_EQ(NextBlockOnDisk(), 3);
}

TEST_F(MemoTest, AMemoOfNBytesTakesNDiv512PlusOneBlocks) {
  const struct {
    size_t characters;
    int32_t blocks;
  } cases[] = {{0, 1}, {1, 1}, {510, 1}, {511, 2}, {1022, 2}, {1023, 3}, {4095, 9}};
  for (const auto& c : cases) {
    ASSERT_EQ(CreateMemoFile(path_), kOk);
    auto memo = OpenMemo(path_);
    Append(*memo, std::string(c.characters, 'x'));
    EXPECT_EQ(NextBlockOnDisk(), 1 + c.blocks) << c.characters;
    EXPECT_EQ(ReadBytes(path_).size(), 512 + c.characters + 1) << c.characters;
  }
}

TEST_F(MemoTest, TheScanPutsTheEndByteIntoTheCallersBuffer) {
  auto memo = OpenMemo(path_);
  MemoText empty{};  // first byte 0
  std::string block_text;
  ASSERT_EQ(AppendMemo(*memo, empty, block_text), kOk);
  EXPECT_EQ(empty[0], 26);
  EXPECT_EQ(ReadBytes(path_).size(), 513u);
  EXPECT_EQ(NextBlockOnDisk(), 2);

  MemoText full;
  full.fill('y');
  ASSERT_EQ(AppendMemo(*memo, full, block_text), kOk);
  EXPECT_EQ(block_text, "         2");
  EXPECT_EQ(full[4095], 26);
  EXPECT_EQ(full[4094], 'y');
  const Bytes file = ReadBytes(path_);
  ASSERT_EQ(file.size(), 1024u + 4096u);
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
  EXPECT_EQ(buffer[9], 26);  // past the end of the file: an end byte, then zeros,
  EXPECT_EQ(buffer[10], 0);  // never what an earlier read left there
  EXPECT_EQ(ReadMemo(*memo, buffer, "  " + TrimText(last, 'L')), kOk);
}

TEST_F(MemoTest, ReadMemoBoundsItsReadByMaxMemoSize) {
  auto memo = OpenMemo(path_);
  const std::string block_text = Append(*memo, std::string(600, 'm'));
  Settings.MaxMemoSize = 100;
  MemoText buffer;
  buffer.fill('#');
  ASSERT_EQ(ReadMemo(*memo, buffer, block_text), kOk);
  EXPECT_EQ(buffer[98], 'm');
  EXPECT_EQ(buffer[99], 26);  // a full area without its end byte ends in one
  EXPECT_EQ(buffer[100], '#');
  Settings.MaxMemoSize = 2;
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
  EXPECT_EQ(memo->NextBlock, 3);
  EXPECT_EQ(ReadBytes(path_).size(), length);
  MemoText read{};
  ASSERT_EQ(ReadMemo(*memo, read, first), kOk);
  EXPECT_EQ(UpToEnd(read), "shorter");
  ASSERT_EQ(ReadMemo(*memo, read, second), kOk);
  EXPECT_EQ(UpToEnd(read), "second");
}

TEST_F(MemoTest, AFailedAppendDoesNotAdvanceNextBlock) {
  auto memo = OpenMemo(path_);
  platform::SetFileFaultHook([](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kWrite ? 101 : 0;
  });
  MemoText buffer = TextOf("lost");
  std::string block_text = "unchanged";
  EXPECT_EQ(AppendMemo(*memo, buffer, block_text), kShortWrite);
  EXPECT_EQ(block_text, "unchanged");
  EXPECT_EQ(memo->NextBlock, 1);
  platform::SetFileFaultHook({});
  EXPECT_EQ(Append(*memo, "kept"), "         1");  // the same blocks again
}

TEST_F(MemoTest, AFailedHeaderWriteLeavesTheOldNextBlockOnDisk) {
  auto memo = OpenMemo(path_);
  int writes = 0;
  platform::SetFileFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
    return op == platform::FileOp::kWrite && ++writes == 2 ? 101 : 0;
  });
  MemoText buffer = TextOf("overwritten later");
  std::string block_text;
  EXPECT_EQ(AppendMemo(*memo, buffer, block_text), kShortWrite);
  platform::SetFileFaultHook({});
  EXPECT_EQ(NextBlockOnDisk(), 1);
  EXPECT_EQ(Append(*memo, "wins"), "         1");
}

TEST_F(MemoTest, RefreshSeesAnotherHandlesAppend) {
  auto mine = OpenMemo(path_, 1);
  auto other = OpenMemo(path_, 1);
  Append(*other, "theirs");
  EXPECT_EQ(mine->NextBlock, 1);
  ASSERT_EQ(RefreshMemoFile(*mine), kOk);
  EXPECT_EQ(mine->NextBlock, 2);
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
  incomplete.Status = kMemoNotOpen;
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
      {"  a b  ", 'E', "ab"},   {"  a b  ", 'e', "ab"},  {"  a b  ", 'L', "a b  "}, {"  a b  ", 'l', "a b  "},
      {"  a b  ", 'T', "  a b"}, {"  a b  ", 't', "  a b"}, {"  a b  ", 'X', "  a b  "},
      {std::string("ab \0 \0", 6), 'T', "ab"}, {"", 'E', ""}, {"", 'L', ""}, {"", 'T', ""}, {"   ", 'L', ""},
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
  for (std::string_view bad : {"", "   ", "2147483648", "12 ", "+5", "0x10"}) {
    EXPECT_FALSE(BlockFromText(bad, block)) << bad;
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
