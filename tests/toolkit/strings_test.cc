// String services over code-page-437 bytes.
#include "toolkit/strings.h"

#include <gtest/gtest.h>

namespace {

// Accented letters whose capital the code page lacks become the plain letter, as 83h becomes A,
// while 87h has its own capital, 80h. 60h and 7Bh lie just outside a to z and must stay as they
// are.
TEST(UpCaseChar, LettersAndAccentedLettersOfTheCodePage) {
  const struct {
    uint8_t small, capital;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},   {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90},
      {0x83, 'A'},  {0x84, 0x8E}, {0x85, 'A'},  {0x86, 0x8F}, {0x88, 'E'},  {0x89, 'E'},  {0x8A, 'E'},
      {0x8B, 'I'},  {0x8C, 'I'},  {0x8D, 'I'},  {0x91, 0x92}, {0x93, 'O'},  {0x94, 0x99}, {0x95, 'O'},
      {0x96, 'U'},  {0x97, 'U'},  {0x98, 'Y'},  {0xA0, 'A'},  {0xA1, 'I'},  {0xA2, 'O'},  {0xA3, 'U'},
      {0xA4, 0xA5}, {0x80, 0x80}, {0xE1, 0xE1}, {0x7B, 0x7B}, {0x60, 0x60},
  };
  for (const auto& c : cases) EXPECT_EQ(UpCaseChar(c.small), c.capital) << int(c.small);
}

// TrimRight also removes trailing control bytes, zero included, but keeps leading and inner
// blanks. PadLeft never shortens: "1234" stays whole at width 3. The last number is one more than
// 32 bits can hold.
TEST(Strings, UpperCaseTrimPadAndNumbers) {
  EXPECT_EQ(UpperCase("Smith \x82t\xa4"), "SMITH \x90T\xa5");
  EXPECT_EQ(TrimRight(std::string("abc \t\r\n\x01  ")), "abc");
  EXPECT_EQ(TrimRight(std::string("  a b ") + '\0'), "  a b");
  EXPECT_EQ(TrimRight("   "), "");
  EXPECT_EQ(PadLeft("7", '0', 3), "007");
  EXPECT_EQ(PadLeft("1234", '0', 3), "1234");
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(-15), "-15");
  EXPECT_EQ(NumberText(4294967296), "4294967296");
}

TEST(Strings, CompareBlocksOrdersBytesUnsigned) {
  EXPECT_EQ(CompareBlocks("abc", "abc", 3), 0);
  EXPECT_EQ(CompareBlocks("abc", "abd", 3), -1);
  EXPECT_EQ(CompareBlocks("abd", "abc", 3), 1);
  // As a signed char 90h would be negative and sort before the a.
  EXPECT_EQ(CompareBlocks("\x90", "a", 1), 1);  // 90h sorts after 'a'
  EXPECT_EQ(CompareBlocks("x", "y", 0), 0);
}

// Positions count from 0, and -1 means not found. The explicit lengths in the last check keep the
// zero byte from ending the strings.
TEST(Strings, FindInBufferGivesTheFirstPosition) {
  EXPECT_EQ(FindInBuffer("HELLO WORLD", "WORLD"), 6);
  EXPECT_EQ(FindInBuffer("HELLO WORLD", "O"), 4);
  EXPECT_EQ(FindInBuffer("HELLO", "HELLO "), -1);  // blanks count
  EXPECT_EQ(FindInBuffer("HELLO", "X"), -1);
  EXPECT_EQ(FindInBuffer(std::string_view("A\0B", 3), std::string_view("\0B", 2)), 1);
}

}  // namespace
