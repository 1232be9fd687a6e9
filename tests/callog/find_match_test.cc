// Find's match on a field's bytes in place: where the text may start and end, a
// failed partial match that must start again one byte on, and the code page's capitals
// and plain letters.
#include "callog/screens/find_screen_match.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One search: whether the typed text is found in the value. Both are raw code page bytes, not
// UTF-8, so one accented letter is one byte.
struct InPlaceCase {
  // Becomes the end of the test's name, so it must be unique among the cases and hold only letters
  // and digits.
  std::string name;
  std::string value;
  std::string typed;
  bool found;
};
// googletest finds this by argument-dependent lookup, so it must stay in the struct's namespace; a
// failure then shows the case's name instead of a dump of its bytes.
void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class FindTextMatchInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(FindTextMatchInPlace, FindsTheTextOnlyWithinTheMatchedLength) {
  const InPlaceCase& c = GetParam();
  const FindTextMatch match(c.typed);
  // The whole value is passed, even when it is 62 bytes long, so the cut after 61 has to come from
  // FoundIn itself.
  EXPECT_EQ(match.FoundIn(std::span(reinterpret_cast<const uint8_t*>(c.value.data()), c.value.size())), c.found);
}

// With "!" appended, x, y and z are bytes 59 to 61 and "!" is byte 62: "XYZ" just fits, while
// "YZ!" needs one byte too many.
const std::string kFull = std::string(58, '.') + "xyz";  // 61 bytes, "XYZ" last

// In "abababc" the search for "ababc" fails at its fifth byte when begun at offset 0, and succeeds
// from offset 2. A search that resumed after the four matched bytes would see only "abc" and miss
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextMatchInPlace,
    ::testing::Values(InPlaceCase{"AtTheFirstByte", "abc def", "ABC", true},
                      InPlaceCase{"EndingAtTheLastByte", "abc def", "Def", true},
                      InPlaceCase{"TheWholeValue", "abc", "abc", true},
                      InPlaceCase{"LongerThanTheValue", "abc", "abcd", false},
                      InPlaceCase{"EmptyValue", "", "a", false},
                      InPlaceCase{"RestartAfterAPartialMatch", "aaab", "AAB", true},
                      InPlaceCase{"RestartInsideARepeat", "abababc", "ababc", true},
                      InPlaceCase{"EndingAtThe61stByte", kFull + "!", "XYZ", true},
                      InPlaceCase{"CrossingThe61stByte", kFull + "!", "YZ!", false},
                      InPlaceCase{"AccentedFoldsToAPlainCapital",
                                  "gar\x87"
                                  "on \x83me",
                                  "AME", true},
                      InPlaceCase{"TypedAccentFoldsAsTheValueDoes", "ame", "\x83me", true},
                      InPlaceCase{"AccentedCapitalMatchesItsSmallLetter", "\x80", "\x87", true},
                      InPlaceCase{"AccentedLetterMatchesItsPlainLetter", "C", "\x87", true},
                      InPlaceCase{"AccentedCapitalMatchesItsPlainLetter", "\x90t\x90", "ETE", true},
                      InPlaceCase{"LigatureMatchesOnlyItself", "\x91", "A", false},
                      InPlaceCase{"HighBytesWithoutCapitalsMatchOnlyThemselves", "\xB0\xDB", "\xDB", true},
                      InPlaceCase{"DifferentHighBytes", "\xB0\xB1", "\xB2", false}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) { return info.param.name; });

}  // namespace
