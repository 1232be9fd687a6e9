// Code page 437 and its glyphs.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::Cp437ToUnicode;
using platform::UnicodeToCp437;

// Bytes below 32 are read here as screen glyphs, not control codes, so 0x0A gives ◙ instead of a
// line feed. 0x00 gives a plain space and 0xFF a no-break space.
TEST(Cp437, ControlRangeAndFrameBytesShowTheirPcGlyphs) {
  const struct {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x07, U'•'}, {0x0A, U'◙'}, {0x1A, U'→'},      {0x7F, U'⌂'}, {0xF9, U'∙'},
      {0xFA, U'·'}, {0xD5, U'╒'}, {0xCD, U'═'}, {0xB8, U'╕'}, {0xB3, U'│'},      {0xD4, U'╘'}, {0xBE, U'╛'},
      {0xC6, U'╞'}, {0xB5, U'╡'}, {0x82, U'é'}, {0xE1, U'ß'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

// The range starts at 32 because 0x00 shows the same space as byte 32, so the set's uniqueness
// check would fail with it included.
TEST(Cp437, EveryByteFrom32HasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  for (int byte = 32; byte < 256; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(byte));
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph used twice, byte " << byte;
    EXPECT_EQ(UnicodeToCp437(glyph), std::optional<uint8_t>(static_cast<uint8_t>(byte))) << byte;
  }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
  EXPECT_FALSE(UnicodeToCp437(U'€').has_value());
  EXPECT_FALSE(UnicodeToCp437(U'Ł').has_value());
  EXPECT_FALSE(UnicodeToCp437(U'☺').has_value());  // a glyph of the control range is not typed
}

// One character of each UTF-8 length, from one byte for a to four for U+1F600. Each call adds to
// the end of the string and keeps what is there.
TEST(Cp437, Utf8OfGlyphs) {
  std::string out;
  platform::AppendUtf8(out, U'a');
  platform::AppendUtf8(out, U'é');
  platform::AppendUtf8(out, U'═');
  platform::AppendUtf8(out, U'\U0001F600');
  EXPECT_EQ(out, "a\xc3\xa9\xe2\x95\x90\xf0\x9f\x98\x80");
}

}  // namespace
