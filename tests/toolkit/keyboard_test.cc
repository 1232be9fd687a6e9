// The keyboard over the scripted console: presents, the key-wait hook, the idle
// wait, and the scripted console itself (clock steps, the end of the script).
#include "toolkit/keyboard.h"

#include <gtest/gtest.h>

#include "toolkit/key_codes.h"
#include "toolkit_fixture.h"

namespace {

using std::chrono::milliseconds;
using toolkit_test::ToolkitFixture;
using KeyboardFlow = ToolkitFixture;

// The key word holds the scan code in the high byte and the character in the low one: 0x1E61 is
// 0x1E and 'a'.
TEST_F(KeyboardFlow, WaitKeyPresentsTheScreenFirst) {
  console.PushText("a");
  toolkit.screen.WriteAt("shown", 1, 1, 0x07);
  EXPECT_EQ(toolkit.keyboard.WaitKey(), 0x1E61);
  EXPECT_EQ(console.PresentCount(), 1);
  EXPECT_EQ(console.Presented().RowText(1).substr(0, 5), "shown");
}

TEST_F(KeyboardFlow, KeyReadyPresentsAtMostTwentyTimesASecond) {
  // A long scan: KeyReady on every record while the clock moves 1 ms a record.
  ExpectScriptToRunOut("the scan polls with no key typed: each poll finds the ESC of an empty script");
  // 1000 polls at 1 ms make one second of the fake clock, so presents 50 ms apart come to about
  // 20. The bounds leave one either way for where the first and last fall.
  for (int record = 0; record < 1000; ++record) {
    toolkit.keyboard.KeyReady();
    clock.AdvanceMillis(1);
  }
  EXPECT_GE(console.PresentCount(), 19);
  EXPECT_LE(console.PresentCount(), 21);
}

TEST_F(KeyboardFlow, KeyReadyDoesNotConsume) {
  console.PushKey(kKeyF1);
  EXPECT_TRUE(toolkit.keyboard.KeyReady());
  EXPECT_TRUE(toolkit.keyboard.KeyReady());
  EXPECT_EQ(toolkit.keyboard.WaitKey(), kKeyF1);
}

TEST_F(KeyboardFlow, HookTakesOverNextKey) {
  console.PushKeys({kKeyUp, kKeyDown});
  int calls = 0;
  // The hook reads with WaitKey, which does not go through the hook; calling NextKey here would
  // enter the hook again without end.
  toolkit.keyboard.SetKeyWaitHook([&] {
    ++calls;
    return toolkit.keyboard.WaitKey();
  });
  EXPECT_EQ(toolkit.keyboard.NextKey(), kKeyUp);
  EXPECT_EQ(toolkit.keyboard.NextKey(), kKeyDown);
  EXPECT_EQ(calls, 2);
}

TEST_F(KeyboardFlow, IdleConsumesAClockStepPartByPart) {
  console.PushClockStep(milliseconds(2500));
  console.PushText("x");
  const int64_t start = clock.MonotonicMicros();
  int idles = 0;
  // The key behind the clock step is not ready until the step is used up. The last Idle asks for
  // 1000 ms but takes only the 500 that are left.
  while (!toolkit.keyboard.KeyReady()) {
    toolkit.keyboard.Idle(milliseconds(1000));
    ++idles;
  }
  EXPECT_EQ(idles, 3);  // 1000 + 1000 + 500 ms
  EXPECT_EQ(clock.MonotonicMicros() - start, 2'500'000);
  EXPECT_EQ(toolkit.keyboard.WaitKey(), 0x2D78);
}

// With no Idle before it, WaitKey itself moves the clock over the 700 ms. Reading the last key
// leaves the script done but not exhausted: that takes a read beyond it.
TEST_F(KeyboardFlow, ReadingAKeyBehindAClockStepTakesTheWholeStep) {
  console.PushClockStep(milliseconds(700));
  console.PushKey(kKeyEnter);
  const int64_t start = clock.MonotonicMicros();
  EXPECT_EQ(toolkit.keyboard.WaitKey(), kKeyEnter);
  EXPECT_EQ(clock.MonotonicMicros() - start, 700'000);
  EXPECT_TRUE(console.ScriptDone());
  EXPECT_FALSE(console.ScriptExhausted());
}

TEST_F(KeyboardFlow, ExhaustedScriptGivesEscAndIsRecorded) {
  ExpectScriptToRunOut("what the console does once the script has run out is the point here");
  console.PushText("q");
  EXPECT_EQ(toolkit.keyboard.WaitKey(), 0x1071);
  EXPECT_FALSE(console.ScriptExhausted());
  EXPECT_TRUE(toolkit.keyboard.KeyReady());  // an ESC waits, so key-wait loops end
  EXPECT_EQ(toolkit.keyboard.WaitKey(), kKeyEsc);
  EXPECT_TRUE(console.ScriptExhausted());
  EXPECT_EQ(console.EscapesAfterScript(), 1);
}

// The statement runs in a child process, and the loop has no way out of its own, so the test
// passes only if the console ends the process with this message.
TEST(ScriptedConsoleDeath, ProgramThatNeverUnwindsIsStopped) {
  EXPECT_DEATH(
      {
        platform::FakeClock clock({1994, 3, 7}, {9, 0, 0, 0});
        platform::ScriptedConsole console(clock);
        for (;;) console.ReadKey();
      },
      "script ran out");
}

}  // namespace
