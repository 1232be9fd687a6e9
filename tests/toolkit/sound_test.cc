// Tones and pauses through the scripted console, and the bell burst rule of the
// terminal.
#include "toolkit/sound.h"

#include <gtest/gtest.h>

#include "platform/tone_burst.h"
#include "toolkit_fixture.h"

namespace {

using toolkit_test::ToolkitFixture;
using SoundTest = ToolkitFixture;
using Tone = platform::ScriptedConsole::Tone;

// The text must reach the terminal before the wait begins, or it would stay unseen for the whole
// pause. Time runs on the test clock: 1000 ms count as 1,000,000 microseconds.
TEST_F(SoundTest, PausePresentsThenKeepsItsLengthOnTheClock) {
  toolkit.screen.WriteAt("message", 6, 13, 0x74);
  const int64_t start = clock.MonotonicMicros();
  toolkit.sound.Pause(1000);
  EXPECT_EQ(clock.MonotonicMicros() - start, 1'000'000);
  EXPECT_EQ(console.SleptMicros(), 1'000'000);
  EXPECT_EQ(console.Presented().RowText(6).substr(12, 7), "message");
}

// The 18 hertz tone leaves no record at all, so the first entry is the 45 hertz one; the stop is
// recorded as 0 hertz, 45 ms later.
TEST_F(SoundTest, TonesOf18HertzOrLessAreIgnored) {
  toolkit.sound.PlayTone(18);
  toolkit.sound.PlayTone(45);
  toolkit.sound.Pause(45);
  toolkit.sound.StopTone();
  const int64_t t0 = console.Tones().front().at_micros;
  EXPECT_EQ(console.Tones(), (std::vector<Tone>{{45, t0}, {0, t0 + 45'000}}));
}

TEST(ToneBurst, SweepRingsOnceSeparateBumpsRingEach) {
  platform::ToneBurst burst;
  int rings = 0;
  int64_t now = 0;
  for (int hertz = 50; hertz < 700; hertz += 40) {  // 17 tones of 50 ms
    rings += burst.StartsBurst(now);
    now += 50'000;
    burst.NoteStop(now);
  }
  EXPECT_EQ(rings, 1);
  now += 1'000'000;
  rings += burst.StartsBurst(now);
  burst.NoteStop(now + 45'000);
  // A gap of exactly kBurstGapMicros already starts a new burst.
  rings += burst.StartsBurst(now + 45'000 + platform::ToneBurst::kBurstGapMicros);
  EXPECT_EQ(rings, 3);
}

}  // namespace
