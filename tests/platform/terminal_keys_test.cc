// Terminal bytes to BIOS key words: the sequences of the terminal families, the
// ESC timeout, the extended keyboard reports, control characters and UTF-8.
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_words.h"
#include "toolkit/key_codes.h"

namespace {

using platform::TerminalInput;
using platform::TerminalKeyDecoder;

// One microsecond past the timeout, so bytes fed at time 0 and still pending have certainly run
// out of time.
constexpr int64_t kLater = platform::kEscapeTimeoutMicros + 1;

// Everything `bytes` decodes to when they arrive at once and the terminal then
// stays silent long enough for pending bytes to time out.
std::vector<TerminalInput> DecodeAll(std::string_view bytes) {
  // Two drains on one decoder. The first, at time 0, takes what is complete on arrival, and the
  // second takes what is given up after the timeout. For an ESC and "[" the first finds nothing
  // and the second yields ESC and then "[".
  TerminalKeyDecoder decoder;
  decoder.Feed(bytes, 0);
  std::vector<TerminalInput> inputs;
  while (auto input = decoder.Next(0)) inputs.push_back(*input);
  while (auto input = decoder.Next(kLater)) inputs.push_back(*input);
  return inputs;
}

// A refused character becomes 0xFFFF, so it keeps its place among the keys and a test can tell it
// from a sequence that was dropped and left no entry.
std::vector<uint16_t> Keys(std::string_view bytes) {
  std::vector<uint16_t> keys;
  for (const TerminalInput& input : DecodeAll(bytes))
    keys.push_back(input.kind == TerminalInput::Kind::kKey ? input.key : 0xFFFF);
  return keys;
}

// The name also becomes the test name in the suite below, so it must be unique there and free of
// spaces and punctuation other than underscores.
struct SequenceCase {
  const char* name;
  std::string bytes;
  uint16_t key;
};

class TerminalSequence : public testing::TestWithParam<SequenceCase> {};

// Comparing whole lists means that a sequence whose tail leaks out as typed characters fails too,
// even when its first key is right.
TEST_P(TerminalSequence, DecodesToOneKey) {
  EXPECT_EQ(Keys(GetParam().bytes), std::vector<uint16_t>{GetParam().key}) << GetParam().name;
}

// A key word holds the scan code in its high byte and the character in its low byte: keypad 7 is
// 0x4737, scan code 0x47 with "7" (0x37). The modifier parameter is 1 plus a sum of Shift 1, Alt 2
// and Ctrl 4, so 5 means Ctrl and 2 means Shift.
INSTANTIATE_TEST_SUITE_P(
    Families, TerminalSequence,
    testing::Values(
        SequenceCase{"up", "\x1b[A", kKeyUp}, SequenceCase{"down", "\x1b[B", kKeyDown},
        SequenceCase{"right", "\x1b[C", kKeyRight}, SequenceCase{"left", "\x1b[D", kKeyLeft},
        SequenceCase{"up_application", "\x1bOA", kKeyUp}, SequenceCase{"left_application", "\x1bOD", kKeyLeft},
        SequenceCase{"home_xterm", "\x1b[H", kKeyHome}, SequenceCase{"end_xterm", "\x1b[F", kKeyEnd},
        SequenceCase{"home_ss3", "\x1bOH", kKeyHome}, SequenceCase{"end_ss3", "\x1bOF", kKeyEnd},
        SequenceCase{"home_vt", "\x1b[1~", kKeyHome}, SequenceCase{"end_vt", "\x1b[4~", kKeyEnd},
        SequenceCase{"home_rxvt", "\x1b[7~", kKeyHome}, SequenceCase{"end_rxvt", "\x1b[8~", kKeyEnd},
        SequenceCase{"ins", "\x1b[2~", kKeyIns}, SequenceCase{"del", "\x1b[3~", kKeyDel},
        SequenceCase{"pgup", "\x1b[5~", kKeyPgUp}, SequenceCase{"pgdn", "\x1b[6~", kKeyPgDn},
        SequenceCase{"f1_ss3", "\x1bOP", kKeyF1}, SequenceCase{"f4_ss3", "\x1bOS", 0x3E00},
        SequenceCase{"f1_vt", "\x1b[11~", kKeyF1}, SequenceCase{"f5", "\x1b[15~", 0x3F00},
        SequenceCase{"f6", "\x1b[17~", 0x4000}, SequenceCase{"f9", "\x1b[20~", 0x4300},
        SequenceCase{"f10", "\x1b[21~", kKeyF10}, SequenceCase{"f1_linux", "\x1b[[A", kKeyF1},
        SequenceCase{"f5_linux", "\x1b[[E", 0x3F00}, SequenceCase{"ctrl_left", "\x1b[1;5D", kKeyCtrlLeft},
        SequenceCase{"ctrl_right", "\x1b[1;5C", kKeyCtrlRight}, SequenceCase{"ctrl_home", "\x1b[1;5H", kKeyCtrlHome},
        SequenceCase{"ctrl_end", "\x1b[1;5F", kKeyCtrlEnd}, SequenceCase{"ctrl_left_rxvt", "\x1bOd", kKeyCtrlLeft},
        SequenceCase{"ctrl_home_rxvt", "\x1b[7^", kKeyCtrlHome}, SequenceCase{"ctrl_pgdn", "\x1b[6;5~", kKeyCtrlPgDn},
        SequenceCase{"ctrl_enter_kitty", "\x1b[13;5u", kKeyCtrlEnter},
        SequenceCase{"ctrl_enter_modify_other_keys", "\x1b[27;5;13~", kKeyCtrlEnter},
        // Worked out from the table by the modifier parameter
        SequenceCase{"shift_up_is_up", "\x1b[1;2A", kKeyUp}, SequenceCase{"ctrl_del", "\x1b[3;5~", 0x9300},
        SequenceCase{"ctrl_f1", "\x1b[1;5P", 0x5E00}, SequenceCase{"ctrl_t_kitty", "\x1b[116;5u", kKeyCtrlT},
        SequenceCase{"ctrl_t_modify_other_keys", "\x1b[27;5;116~", kKeyCtrlT},
        SequenceCase{"esc_kitty", "\x1b[27u", kKeyEsc}, SequenceCase{"shift_tab", "\x1b[Z", 0x0F00},
        SequenceCase{"keypad_enter", "\x1bOM", kKeyEnter}, SequenceCase{"keypad_7", "\x1bOw", 0x4737}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

struct CharacterCase {
  uint8_t byte;
  uint16_t key;
};

// Several bytes share one scan code: "a", "A" and Ctrl-A (byte 1) all have 0x1E and differ only in
// the low byte. Bytes 13 and 10 must stay apart as Enter and Ctrl-Enter, while 127 and 8 are both
// Backspace.
TEST(TerminalCharacters, ControlAndPrintableBytesGiveTheirPcKeys) {
  const CharacterCase cases[] = {
      {13, kKeyEnter}, {10, kKeyCtrlEnter}, {127, kKeyBackspace}, {8, kKeyBackspace}, {9, kKeyTab},
      {20, kKeyCtrlT}, {16, kKeyCtrlP},     {15, kKeyCtrlO},      {25, kKeyCtrlY},    {1, 0x1E01},
      {'a', 0x1E61},   {'A', 0x1E41},       {'1', 0x0231},        {'!', 0x0221},      {' ', 0x3920},
      {'z', 0x2C7A},   {'/', 0x352F},       {'?', 0x353F},        {'~', 0x297E},      {'\\', 0x2B5C},
      {'p', 0x1970},   {'[', 0x1A5B},       {'=', 0x0D3D},        {'\'', 0x2827},     {0, 0x0300},
  };
  for (const CharacterCase& c : cases) {
    // Built with an explicit length of one, because the last row is a zero byte, which would make
    // a C string empty.
    EXPECT_EQ(Keys(std::string(1, static_cast<char>(c.byte))), std::vector<uint16_t>{c.key}) << int(c.byte);
  }
}

// The keys that arrive as `reads`, each read a millisecond after the one before and
// decoded as it comes; no read waits for the ESC timeout.
std::vector<uint16_t> KeysAsRead(const std::vector<std::string>& reads) {
  // One decoder serves all the reads, since the start of a split sequence has to be remembered
  // until its rest is fed.
  TerminalKeyDecoder decoder;
  std::vector<uint16_t> keys;
  int64_t now = 0;
  for (const std::string& read : reads) {
    now += 1'000;
    decoder.Feed(read, now);
    // Drained before the next read is fed. An ESC that ends a read is therefore taken out at once
    // and cannot join the bytes of the following read.
    while (auto input = decoder.Next(now))
      keys.push_back(input->kind == TerminalInput::Kind::kKey ? input->key : 0xFFFF);
  }
  return keys;
}

struct ReadsCase {
  const char* name;
  std::vector<std::string> reads;
  std::vector<uint16_t> keys;
};

TEST(TerminalEscape, EscEndingAReadIsEscAtOnceAndBegunSequencesWaitForTheirRest) {
  const ReadsCase cases[] = {
      {"lone_esc", {"\x1b"}, {kKeyEsc}},
      {"keys_then_esc", {"a\x1b"}, {0x1E61, kKeyEsc}},
      {"two_escs_in_two_reads", {"\x1b", "\x1b"}, {kKeyEsc, kKeyEsc}},
      {"up_whole", {"\x1b[A"}, {kKeyUp}},
      {"ctrl_up_whole", {"\x1b[1;5A"}, {platform::kKeyCtrlUp}},
      {"f1_ss3_whole", {"\x1bOP"}, {kKeyF1}},
      {"up_then_esc", {"\x1b[A\x1b"}, {kKeyUp, kKeyEsc}},
      {"csi_then_final", {"\x1b[", "A"}, {kKeyUp}},
      {"ss3_then_final", {"\x1bO", "P"}, {kKeyF1}},
      {"ctrl_left_in_three", {"\x1b[", "1;5", "D"}, {kKeyCtrlLeft}},
      {"linux_f1_in_two", {"\x1b[[", "A"}, {kKeyF1}},
      // Only the ESC in the first read: ESC, then the rest as typed.
      {"split_right_after_esc", {"\x1b", "[A"}, {kKeyEsc, 0x1A5B, 0x1E41}},
  };
  for (const ReadsCase& c : cases) EXPECT_EQ(KeysAsRead(c.reads), c.keys) << c.name;
}

// Each split must give the same single key as the whole sequence. Ctrl-Up, six bytes long, is
// tried at four places.
TEST(TerminalEscape, SequencesSplitAtEachPointAfterTheirFirstTwoBytesAreOneKey) {
  const SequenceCase sequences[] = {
      {"up", "\x1b[A", kKeyUp},        {"ctrl_up", "\x1b[1;5A", platform::kKeyCtrlUp},
      {"del", "\x1b[3~", kKeyDel},     {"f5", "\x1b[15~", 0x3F00},
      {"f1_ss3", "\x1bOP", kKeyF1},    {"ctrl_enter_kitty", "\x1b[13;5u", kKeyCtrlEnter},
      {"linux_f2", "\x1b[[B", 0x3C00}, {"ctrl_enter_xterm", "\x1b[27;5;13~", kKeyCtrlEnter},
  };
  for (const SequenceCase& c : sequences) {
    // Starts at 2 because a split after the first byte leaves a lone ESC in its read, which is a
    // key of its own.
    for (size_t at = 2; at < c.bytes.size(); ++at) {
      EXPECT_EQ(KeysAsRead({c.bytes.substr(0, at), c.bytes.substr(at)}), std::vector<uint16_t>{c.key})
          << c.name << " split at " << at;
    }
  }
}

TEST(TerminalEscape, EscEndingAReadHasNoDeadlineToWaitFor) {
  TerminalKeyDecoder decoder;
  decoder.Feed("\x1b", 1000);
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_EQ(*decoder.Deadline(), 1000);  // due now, not after the timeout
  const auto esc = decoder.Next(1000);
  ASSERT_TRUE(esc.has_value());
  EXPECT_EQ(esc->key, kKeyEsc);
  // Once the ESC is taken nothing is pending, so a caller has no time to wake up for.
  EXPECT_FALSE(decoder.Deadline().has_value());
}

TEST(TerminalEscape, SequenceBegunBeyondEscWaitsTheTimeoutThenIsGivenUp) {
  TerminalKeyDecoder decoder;
  decoder.Feed("\x1b[", 1000);
  EXPECT_FALSE(decoder.Next(1000 + 10'000).has_value());  // the rest may still come
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_EQ(*decoder.Deadline(), 1000 + platform::kEscapeTimeoutMicros);
  // Asked at exactly the deadline, not after it: the timeout counts as over at that moment. Only
  // the ESC is taken here, and the "[" would follow it.
  const auto esc = decoder.Next(1000 + platform::kEscapeTimeoutMicros);
  ASSERT_TRUE(esc.has_value());
  EXPECT_EQ(esc->key, kKeyEsc);
}

TEST(TerminalEscape, SequenceSplitAcrossReadsWithinTheTimeoutIsOneKey) {
  TerminalKeyDecoder decoder;
  decoder.Feed("\x1b[", 0);
  // Neither this call nor the one at 30'000 may give up the sequence or hand out part of it. The
  // final letter "D" completes it, and with parameter 5 it is Ctrl-Left.
  EXPECT_FALSE(decoder.Next(20'000).has_value());
  decoder.Feed("1;5", 20'000);
  EXPECT_FALSE(decoder.Next(30'000).has_value());
  decoder.Feed("D", 40'000);
  const auto key = decoder.Next(40'000);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->key, kKeyCtrlLeft);
  EXPECT_FALSE(decoder.Next(40'000).has_value());
}

// An Alt key has the scan code of its letter and a zero low byte: Alt-X is 0x2D00 where a plain x
// is 0x2D78. The literals are cut after the ESC because a hex escape swallows every hex digit that
// follows, so an attached "1" or "a" would become part of it.
TEST(TerminalEscape, EscWithACharacterInOneWriteIsAnAltKeyNotEsc) {
  EXPECT_EQ(Keys("\x1b"
                 "x"),
            std::vector<uint16_t>{0x2D00});  // Alt-X
  EXPECT_EQ(Keys("\x1b"
                 "T"),
            std::vector<uint16_t>{0x1400});  // Alt-T
  EXPECT_EQ(Keys("\x1b"
                 "1"),
            std::vector<uint16_t>{0x7800});  // Alt-1
  // The unknown Alt key is dropped with both its bytes. Neither an ESC nor a "#" comes out, and
  // the "a" is read as usual.
  EXPECT_EQ(Keys("\x1b"
                 "#"
                 "a"),
            std::vector<uint16_t>{0x1E61});  // Alt-# means nothing
}

TEST(TerminalEscape, EscTypedThenAKeyAfterTheTimeoutAreBothThere) {
  TerminalKeyDecoder decoder;
  decoder.Feed("\x1b", 0);
  const auto esc = decoder.Next(0);
  ASSERT_TRUE(esc.has_value());
  EXPECT_EQ(esc->key, kKeyEsc);
  // The ESC has already been handed out, so this x is a plain 0x2D78 and not Alt-X.
  decoder.Feed("x", kLater + 10'000);
  const auto x = decoder.Next(kLater + 10'000);
  ASSERT_TRUE(x.has_value());
  EXPECT_EQ(x->key, 0x2D78);
}

TEST(TerminalEscape, EscFollowedByControlKeysIsEscThenThoseKeys) {
  // A control byte after ESC does not make an Alt key, even in the same read, so both keys come
  // out in order.
  EXPECT_EQ(Keys("\x1b\x1b"), (std::vector<uint16_t>{kKeyEsc, kKeyEsc}));
  EXPECT_EQ(Keys("\x1b\r"), (std::vector<uint16_t>{kKeyEsc, kKeyEnter}));
  // An unfinished sequence given up after the timeout: ESC, then its bytes as typed.
  EXPECT_EQ(Keys("\x1b["), (std::vector<uint16_t>{kKeyEsc, 0x1A5B}));
}

TEST(TerminalEscape, UnknownCompleteSequencesAreDroppedWhole) {
  EXPECT_EQ(Keys("\x1b[200~a"), std::vector<uint16_t>{0x1E61});  // bracketed paste start
  // Parameter 3 is 1 plus Alt. The sequence is complete and therefore skipped up to its final "A",
  // so that none of its bytes appear as typed keys before the "b".
  EXPECT_EQ(Keys("\x1b[1;3A"
                 "b"),
            std::vector<uint16_t>{0x3062});                // Alt-Up: no meaning here
  EXPECT_EQ(Keys("\x1b[?1;2c"), std::vector<uint16_t>{});  // a terminal's answer
}

TEST(TerminalEscape, SeveralKeysInOneRead) {
  // Each sequence must end exactly at its own final byte, or it would eat the start of the next
  // key.
  EXPECT_EQ(Keys("\x1b[A\x1b[B"
                 "a\r\x1bOP"),
            (std::vector<uint16_t>{kKeyUp, kKeyDown, 0x1E61, kKeyEnter, kKeyF1}));
}

// The UTF-8 bytes are decoded to a character and then looked up in the code page. The bytes C3 A9
// are U+00E9, which is 0x82 there, and with no scan code the key word is 0x0082.
TEST(TerminalUtf8, CodePageCharactersAreTakenWithScanCodeZero) {
  EXPECT_EQ(Keys("\xc3\xa9"), std::vector<uint16_t>{0x0082});      // é
  EXPECT_EQ(Keys("\xc3\x87"), std::vector<uint16_t>{0x0080});      // Ç
  EXPECT_EQ(Keys("\xc3\xb1"), std::vector<uint16_t>{0x00A4});      // ñ
  EXPECT_EQ(Keys("\xe2\x95\x90"), std::vector<uint16_t>{0x00CD});  // ═
  EXPECT_EQ(Keys("\xc2\xa3"), std::vector<uint16_t>{0x009C});      // £
}

TEST(TerminalUtf8, CharactersTheCodePageLacksAreRefusedNotMangled) {
  const std::vector<TerminalInput> euro = DecodeAll(
      "\xe2\x82\xac"
      "a");  // €, then a
  ASSERT_EQ(euro.size(), 2u);
  EXPECT_EQ(euro[0].kind, TerminalInput::Kind::kRefused);
  EXPECT_EQ(euro[1].key, 0x1E61);
  // Four bytes make one refusal, not four, because the character is decoded whole before it is
  // turned down.
  EXPECT_EQ(Keys("\xf0\x9f\x98\x80"), std::vector<uint16_t>{0xFFFF});  // an emoji
  EXPECT_EQ(Keys("\xff"), std::vector<uint16_t>{0xFFFF});              // not UTF-8 at all
  // The lead byte C3 wants a continuation byte and "a" is none. The broken character is refused
  // and the "a" is decoded afresh instead of being lost with it.
  EXPECT_EQ(Keys("\xc3"
                 "a"),
            (std::vector<uint16_t>{0xFFFF, 0x1E61}));              // broken off: the next key survives
  // This is "/" spelt in three bytes instead of one. It must not come out as a slash, and the
  // three bytes count as one refusal.
  EXPECT_EQ(Keys("\xe0\x80\xaf"), std::vector<uint16_t>{0xFFFF});  // overlong
}

TEST(TerminalEscape, ReportedCharactersTheCodePageLacksAreRefusedAsTypedOnesAre) {
  // The number in these reports is the character's code point in decimal: 8364 is U+20AC, the euro
  // sign. In the last row 233 is é, which gives the same word as when typed, and its Ctrl modifier
  // changes nothing.
  const SequenceCase cases[] = {
      {"euro_kitty", "\x1b[8364u", 0xFFFF},
      {"ctrl_euro_kitty", "\x1b[8364;5u", 0xFFFF},
      {"ctrl_check_mark_modify_other_keys", "\x1b[27;5;10003~", 0xFFFF},
      {"ctrl_cjk_kitty", "\x1b[20013;5u", 0xFFFF},
      {"e_acute_kitty", "\x1b[233;5u", 0x0082},  // a code page character is taken
  };
  for (const SequenceCase& c : cases) EXPECT_EQ(Keys(c.bytes), std::vector<uint16_t>{c.key}) << c.name;
  // kitty's keypad and lone modifier keys are keys we do not know, not characters.
  EXPECT_EQ(Keys("\x1b[57399u"), std::vector<uint16_t>{});
  // The result is an empty list, not 0xFFFF: with Alt held the report is dropped as an unknown
  // key, even though the same character without Alt is refused.
  EXPECT_EQ(Keys("\x1b[8364;3u"), std::vector<uint16_t>{});  // Alt-€: Alt keys mean nothing here
}

TEST(TerminalUtf8, CharacterSplitAcrossReadsIsOneKey) {
  TerminalKeyDecoder decoder;
  decoder.Feed("\xc3", 0);
  // A lead byte alone is neither a key nor a refusal while its continuation may still arrive.
  // Together C3 BC are U+00FC, which is 0x81 in the code page.
  EXPECT_FALSE(decoder.Next(5'000).has_value());
  decoder.Feed("\xbc", 6'000);  // ü
  const auto key = decoder.Next(6'000);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->key, 0x0081);
}

// The argument is a code page byte, not a Unicode code point, so it passes into the low byte
// unchanged. 0xFF must give 0x00FF: were it widened as a signed value, it would become 0xFFFF.
TEST(KeyWordForCharacter, CodePageBytesAboveAsciiHaveScanCodeZero) {
  EXPECT_EQ(platform::KeyWordForCharacter(0x82), 0x0082);
  EXPECT_EQ(platform::KeyWordForCharacter(0xFF), 0x00FF);
}

}  // namespace
