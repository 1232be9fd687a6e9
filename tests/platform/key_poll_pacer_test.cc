// The pacing of a console's key polls: the first ask polls, then at most one a
// millisecond by the coarse clock, however often the scan asks; the clock itself is
// looked at once every few asks.
#include "platform/key_poll_pacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"

namespace {

struct PollStep {
  int64_t advance_micros;  // the clock moved this far before the ask
  bool due;
};

TEST(KeyPollPacer, PollsFirstThenOnceAnIntervalOfTheClock) {
  platform::FakeClock clock({1994, 3, 8}, {11, 0, 0, 0});
  platform::KeyPollPacer pacer(clock);
  const std::vector<PollStep> steps = {
      {0, true},                   // the first ask
      {0, false},                  // at once again
      {999, false},                // just short of the interval
      {1, true},                   // the interval from the last poll
      {500, false},                // measured from that poll, not the first
      {500, true},  {5000, true},  // a long gap: one poll, not several owed
      {0, false},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    clock.Advance(steps[i].advance_micros);
    // The first of each group of asks reads the clock; the rest of the group never polls.
    EXPECT_EQ(pacer.Due(), steps[i].due) << "step " << i;
    for (int ask = 1; ask < platform::KeyPollPacer::kAsksPerClockRead; ++ask) {
      EXPECT_FALSE(pacer.Due()) << "step " << i << ", ask " << ask;
    }
  }
}

}  // namespace
