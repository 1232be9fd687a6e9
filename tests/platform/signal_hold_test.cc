// The scope that keeps the ending signals waiting while files are written: a signal
// raised inside it reaches its handler only when the scope ends.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>

#include "platform/signals.h"

namespace {

volatile sig_atomic_t g_delivered = 0;

void CountDelivery(int) { g_delivered = g_delivered + 1; }

TEST(HoldSignals, DeliversAnEndingSignalRaisedInsideOnlyWhenTheScopeEnds) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    struct sigaction count {
    }, previous{};
    count.sa_handler = CountDelivery;
    sigemptyset(&count.sa_mask);
    ASSERT_EQ(sigaction(signal_number, &count, &previous), 0);
    g_delivered = 0;
    {
      const platform::HoldSignals hold;
      raise(signal_number);
      EXPECT_EQ(g_delivered, 0);
    }
    EXPECT_EQ(g_delivered, 1);
    sigaction(signal_number, &previous, nullptr);
  }
}

}  // namespace
