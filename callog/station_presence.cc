#include "callog/station_presence.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "calls/lock_refusal.h"
#include "screen/step_boxes.h"

namespace {

// Row 24 while the stores are stopped, in place of the function bar.
constexpr std::string_view kStoresStoppedNotice = " Stores stopped: locks not shared with other machines ";
constexpr int kNoticeRow = 24;
constexpr int kNoticeColumn = 13;

}  // namespace

StationPresence::StationPresence(Toolkit& toolkit, ScreenRoutines& routines, const ColourScheme& scheme,
                                 const platform::FileEnv* env)
    : tk_(toolkit), routines_(routines), scheme_(scheme), lock_(env), heartbeat_(toolkit.clock) {}

std::chrono::milliseconds StationPresence::Beat() {
  heartbeat_.BeatIfDue();
  if (heartbeat_.Alarm()) {
    if (!stores_stopped_shown_) {
      stores_stopped_shown_ = true;
      std::vector<uint8_t> covered;
      tk_.screen.SaveRect(1, 1, 80, 25, covered);
      routines_.ErrorBox(kLocksNotEnforced, kStationsDoNotShareLocks);
      tk_.screen.RestoreRect(1, 1, 80, 25, covered);
    }
    tk_.screen.WriteAt(std::string(78, ' '), kNoticeRow, 2, scheme_.normal_attr);
    tk_.screen.WriteAt(kStoresStoppedNotice, kNoticeRow, kNoticeColumn, scheme_.high_attr);
  }
  return heartbeat_.UntilNextBeat();
}

// A store waits for the first full look at the stations file (two periods after the
// start), so that a station already running elsewhere is seen before it; and once one
// is seen, none is made.
std::optional<StepFailure> StationPresence::StoresAllowed() {
  while (!heartbeat_.FullCheckDone()) {
    tk_.screen.Console().Sleep(std::max(heartbeat_.UntilNextBeat(), std::chrono::milliseconds(1)));
    heartbeat_.BeatIfDue();
  }
  if (!heartbeat_.Alarm()) return std::nullopt;
  stores_stopped_shown_ = true;  // the store's own box says it
  return StepFailure{StoreStep::kStoresStopped, kLocksNotEnforced};
}
