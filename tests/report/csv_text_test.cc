// The CSV of a value and of a memo as the report writes them sixteen bytes at a time:
// the fast paths against the plain conversion, at every place a chunk can end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/call_scan.h"
#include "report/csv_text.h"
#include "report/utf8_text.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A field of `width` bytes holding `value`, blank-padded (or with `pad`), in a record
// that goes on for the padding the report leaves after a record.
std::vector<uint8_t> Field(const std::string& value, size_t width, uint8_t pad = ' ') {
  std::vector<uint8_t> field(width + kValuePadding, 'X');
  for (size_t i = 0; i < width; ++i) field[i] = i < value.size() ? static_cast<uint8_t>(value[i]) : pad;
  return field;
}

TEST(CsvText, ATrimmedValueWritesAsThePlainConversion) {
  const std::string values[] = {
      "",
      "Acme",
      "Tandor XT/8 laptop, 2MB RAM",  // commas only: quoted as it stands
      "He said \"no\", twice",        // a quote: doubled
      "Caf\x82 M\x81ller",            // accents: converted
      "line\rend",                    // a CR: quoted
      "inner  blanks  kept",
      std::string("nul\0inside", 10),       // a NUL within: converted as a byte
      "0123456789abcdef",                   // one whole chunk
      "0123456789abcdef0123456789abcdef,",  // the comma in a third chunk
      "0123456789abcde\x82",                // the accent last in a chunk
  };
  for (const std::string& value : values) {
    for (size_t width = std::max<size_t>(value.size(), 1); width <= value.size() + 34; ++width) {
      for (uint8_t pad : {uint8_t{' '}, uint8_t{0}}) {
        SCOPED_TRACE(::testing::Message() << "'" << value << "' in " << width << ", pad " << int{pad});
        const std::vector<uint8_t> field = Field(value, width, pad);
        const std::span<const uint8_t> stored(field.data(), width);
        std::string fast(CsvFieldRoom(width), '\0'), plain(CsvFieldRoom(width), '\0');
        fast.resize(static_cast<size_t>(PutTrimmedCsvValue(fast.data(), stored) - fast.data()));
        plain.resize(static_cast<size_t>(PutCsvValue(plain.data(), TrimmedValue(stored)) - plain.data()));
        EXPECT_EQ(fast, plain);
      }
    }
  }
}

TEST(CsvText, AMemoWritesItsLineEndsQuotesAndAccentsAtEveryChunkPlace) {
  const struct {
    std::string memo, csv;
  } cases[] = {
      {"one\r\ntwo", "one\ntwo"},         {"lone\rcr and lone\nlf", "lone\ncr and lone\nlf"},
      {"a \"quote\"", "a \"\"quote\"\""}, {"tab\there", "tab\there"},
      {"wra\x8d\npped", "wrapped"},       {"caf\x82", "caf\xc3\xa9"},
      {"ends in cr\r", "ends in cr\n"},
  };
  // Each memo moved along by a lead of plain bytes, so its special bytes fall at every
  // place in a chunk and across the chunk's end.
  for (const auto& c : cases) {
    for (size_t lead = 0; lead <= 33; ++lead) {
      SCOPED_TRACE(::testing::Message() << "'" << c.memo << "' after " << lead << " bytes");
      const std::string memo = std::string(lead, 'm') + c.memo;
      std::vector<uint8_t> padded = Bytes(memo);
      padded.resize(memo.size() + kMemoPadding, '"');  // what follows is never written out
      std::string out(CsvFieldRoom(memo.size()), '\0');
      out.resize(static_cast<size_t>(PutCsvMemo(out.data(), std::span<const uint8_t>(padded.data(), memo.size())) -
                                     out.data()));
      EXPECT_EQ(out, "\"" + std::string(lead, 'm') + c.csv + "\"");
    }
  }
}

}  // namespace
