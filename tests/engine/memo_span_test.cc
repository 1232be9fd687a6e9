// Memo texts taken out of a piece of the memo file read in one go: where a memo starts,
// where its end byte must lie, and when it must be read by itself instead.
#include "engine/memo_span.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SpanCase {
  std::string name;
  int64_t block;  // the memo's first block; the piece starts at block 10
  size_t most;    // the longest text taken
  std::optional<std::string> text;
};
void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

// Blocks 10 to 13: "one" ends in block 10; "two..." runs from block 11 over into block
// 12; block 13 has no end byte before the piece ends.
std::vector<uint8_t> Piece() {
  std::vector<uint8_t> bytes(4 * kMemoBlockSize, 'z');
  const std::string one = "one\x1A\x1A";
  std::copy(one.begin(), one.end(), bytes.begin());
  std::string two(kMemoBlockSize + 3, 't');
  two += "\x1A\x1A";
  std::copy(two.begin(), two.end(), bytes.begin() + kMemoBlockSize);
  bytes[kMemoBlockSize + 100] = 0;  // a NUL inside a text is text, as a memo read takes it
  return bytes;
}

class MemoTextInPiece : public ::testing::TestWithParam<SpanCase> {};

TEST_P(MemoTextInPiece, GivesTheTextOnlyWhenItsEndIsInThePiece) {
  const SpanCase& c = GetParam();
  const std::vector<uint8_t> bytes = Piece();
  const auto text = MemoTextIn(bytes, 10, c.block, c.most);
  ASSERT_EQ(text.has_value(), c.text.has_value());
  if (text) {
    EXPECT_EQ(std::string(text->begin(), text->end()), *c.text);
  }
}

std::string Two() {
  std::string two(kMemoBlockSize + 3, 't');
  two[100] = '\0';
  return two;
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoTextInPiece,
                         ::testing::Values(SpanCase{"FirstBlock", 10, 4096, "one"},
                                           SpanCase{"RunningOverABlock", 11, 4096, Two()},
                                           SpanCase{"NoEndBeforeThePieceEnds", 13, 4096, std::nullopt},
                                           SpanCase{"EndPastTheMostTaken", 11, 100, std::nullopt},
                                           SpanCase{"BeforeThePiece", 9, 4096, std::nullopt},
                                           SpanCase{"PastThePiece", 14, 4096, std::nullopt}),
                         [](const ::testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

}  // namespace
