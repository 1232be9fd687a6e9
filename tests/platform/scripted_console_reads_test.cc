// Terminal reads through the scripted console: an ESC that ends its read is given at
// once, a sequence begun beyond its ESC waits for its rest on the fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/key_words.h"
#include "platform/scripted_console.h"
#include "platform/terminal_keys.h"

namespace {

using platform::kKeyEsc;

struct Arrival {
  int64_t after_micros;  // the silence before this read
  std::string bytes;
};

struct ReadsCase {
  const char* name;
  std::vector<Arrival> arrivals;
  std::vector<uint16_t> keys;
  int64_t first_key_after_micros;  // when the first key is given, from the first read
};

constexpr int64_t kTimeout = platform::kEscapeTimeoutMicros;
constexpr uint16_t kBracket = 0x1A5B, kCapitalA = 0x1E41;

// A table: kept as laid out by hand.
// clang-format off
const ReadsCase kCases[] = {
    {"lone_esc", {{0, "\x1b"}}, {kKeyEsc}, 0},
    {"esc_after_a_key_in_one_read", {{0, "a\x1b"}}, {0x1E61, kKeyEsc}, 0},
    {"up_whole", {{0, "\x1b[A"}}, {platform::kKeyUp}, 0},
    {"ctrl_up_whole", {{0, "\x1b[1;5A"}}, {platform::kKeyCtrlUp}, 0},
    {"up_split_after_csi", {{0, "\x1b["}, {10'000, "A"}}, {platform::kKeyUp}, 10'000},
    {"ctrl_up_split_after_1", {{0, "\x1b[1"}, {20'000, ";5A"}}, {platform::kKeyCtrlUp}, 20'000},
    {"ctrl_up_split_after_semicolon", {{0, "\x1b[1;"}, {30'000, "5A"}}, {platform::kKeyCtrlUp}, 30'000},
    {"ctrl_up_in_three_reads", {{0, "\x1b["}, {5'000, "1;5"}, {5'000, "A"}}, {platform::kKeyCtrlUp}, 10'000},
    {"f1_ss3_split", {{0, "\x1bO"}, {1'000, "P"}}, {platform::kKeyF1}, 1'000},
    // Only the ESC in its read: the ESC key at once, the rest as typed.
    {"split_right_after_esc", {{0, "\x1b"}, {1'000, "[A"}}, {kKeyEsc, kBracket, kCapitalA}, 0},
    // A begun sequence whose rest never comes, or comes too late.
    {"rest_never_comes", {{0, "\x1b["}}, {kKeyEsc, kBracket}, kTimeout},
    {"rest_too_late", {{0, "\x1b["}, {kTimeout + 10'000, "A"}}, {kKeyEsc, kBracket, kCapitalA}, kTimeout},
};
// clang-format on

TEST(ScriptedConsoleReads, KeysAndTheirWaitFollowHowTheBytesArrive) {
  for (const ReadsCase& c : kCases) {
    platform::FakeClock clock({1994, 3, 7}, {9, 0, 0, 0});
    platform::ScriptedConsole console(clock);
    for (const Arrival& arrival : c.arrivals) {
      console.PushClockStep(std::chrono::microseconds(arrival.after_micros));
      console.PushRead(arrival.bytes);
    }
    const int64_t start = clock.MonotonicMicros() + c.arrivals.front().after_micros;
    std::vector<uint16_t> keys;
    int64_t first_key_at = -1;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      keys.push_back(console.ReadKey());
      if (i == 0) first_key_at = clock.MonotonicMicros() - start;
    }
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(first_key_at, c.first_key_after_micros) << c.name;
    EXPECT_TRUE(console.ScriptDone()) << c.name;
    EXPECT_FALSE(console.ScriptExhausted()) << c.name;
  }
}

TEST(ScriptedConsoleReads, EscEndingAReadIsReadyWithoutTheClockMoving) {
  platform::FakeClock clock({1994, 3, 7}, {9, 0, 0, 0});
  platform::ScriptedConsole console(clock);
  console.PushRead("\x1b");
  const int64_t start = clock.MonotonicMicros();
  EXPECT_TRUE(console.KeyReady());
  EXPECT_EQ(clock.MonotonicMicros(), start);
  EXPECT_EQ(console.ReadKey(), kKeyEsc);
  EXPECT_FALSE(console.ScriptExhausted());
}

TEST(ScriptedConsoleReads, IdleWaitsOutABegunSequenceAndTheRestTypesAfterIt) {
  platform::FakeClock clock({1994, 3, 7}, {9, 0, 0, 0});
  platform::ScriptedConsole console(clock);
  console.PushRead("\x1b[");
  console.PushClockStep(std::chrono::microseconds(kTimeout * 2));
  console.PushRead("A");
  EXPECT_FALSE(console.KeyReady());  // the rest may still come
  for (int i = 0; i < 200 && !console.KeyReady(); ++i) console.Idle(std::chrono::milliseconds(10));
  EXPECT_EQ(console.ReadKey(), kKeyEsc);
  EXPECT_EQ(console.ReadKey(), kBracket);
  EXPECT_EQ(console.ReadKey(), kCapitalA);
  EXPECT_FALSE(console.ScriptExhausted());
}

}  // namespace
