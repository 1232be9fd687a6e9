// An ending signal that arrives while a store writes waits until its writes, its
// flushes and the release of its locks are done: nothing is left half-written.
#include <csignal>

#include "store_fixture.h"

namespace store_test {
namespace {

volatile std::sig_atomic_t delivered = 0;
void NoteDelivery(int) { delivered = delivered + 1; }

TEST(HeldSignals, ATerminationDuringAStoreArrivesOnceItsFlushesAreDone) {
  for (bool network : {false, true}) {
    SCOPED_TRACE(network);
    TempDir dir;
    MakeCallFiles(dir);
    Station station(dir, network);
    station.Open();
    struct sigaction noted {};
    noted.sa_handler = NoteDelivery;
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGTERM, &noted, &before), 0);
    delivered = 0;
    int raised = 0;
    std::vector<int> delivered_at_flush;
    StoreOutcome outcome;
    {
      FaultHook hook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
        if (op == platform::FileOp::kWrite && raised++ == 0) std::raise(SIGTERM);  // the first write
        if (op == platform::FileOp::kFlush) delivered_at_flush.push_back(static_cast<int>(delivered));
        return 0;
      });
      outcome = station.AppendNewCall("SMITH", "Printer jams");
    }
    const int delivered_after = static_cast<int>(delivered);
    ASSERT_EQ(sigaction(SIGTERM, &before, nullptr), 0);
    EXPECT_EQ(outcome.kind, StoreOutcome::kStored);
    EXPECT_GT(raised, 0);
    // The memo file and the table: every flush ran with it held.
    EXPECT_EQ(delivered_at_flush, (std::vector<int>{0, 0}));
    EXPECT_EQ(delivered_after, 1);
  }
}

}  // namespace
}  // namespace store_test
