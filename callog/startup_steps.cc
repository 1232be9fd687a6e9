#include "callog/startup_steps.h"

#include <string>
#include <string_view>

#include "calls/failure_cause.h"
#include "calls/lock_refusal.h"
#include "engine/status.h"
#include "platform/files.h"
#include "platform/region_lock.h"
#include "screen/call_files_screen.h"
#include "screen/step_boxes.h"

namespace {

constexpr std::string_view kFilesBeingPacked = "Files in use by the memo packer";
constexpr std::string_view kFilesUsedByStation = "Files in use by another station: start with /N";
constexpr std::string_view kFilesUsedWithoutN = "Files in use by a station without /N";
constexpr std::string_view kStationsFileProblem = "Problem Opening D3.STN";

// Locks that stay on one machine cannot be tested from it: the stations file shows
// them. For standard error once the stores stopped.
std::string StoresStoppedReason(const CallFiles& files, const UnseenStation& station) {
  return CallFilesDirectory(files) + ": station " + std::to_string(station.pid) + " on " + station.host +
         " holds no lock this machine can see; stores stopped";
}

}  // namespace

void StartupSteps::ChooseColourScheme() { scheme_ = ColourSchemeFor(tk_.screen.VideoMode()); }

// On a shared directory the locks are all that keeps two stations from storing over
// each other: a mount that grants every lock and enforces none is refused before any
// lock is relied on.
bool StartupSteps::CheckLocks() {
  if (!settings_.options.network_mode || CallFileLocksExclude(settings_.files, store_.Env())) return true;
  routines_.ErrorBox(kLocksNotEnforced, kLocksDoNotWork);
  failure_ = LocksRefusedReason(settings_.files, kNetworkModeRefused);
  return false;
}

// Every station holds the presence byte of the table shared for its whole run, so the
// memo packer, which must take it exclusively, never replaces the files under a station
// at work; while a pack holds it, the program does not start. A table that cannot be
// opened at all is left to OpenCallFiles to report. Without /N a station takes no lock
// around its stores: it holds the byte exclusively, alone on the files or not started.
bool StartupSteps::HoldStation() {
  StationLock& lock = presence_.Lock();
  const std::string& table = settings_.files.table_path;
  const bool network = settings_.options.network_mode;
  if ((network ? lock.HoldShared(table) : lock.HoldAlone(table)) || !lock.HeldElsewhere()) return true;
  if (lock.RefusedBy() == StationLock::Holder::kPacker) {
    routines_.ErrorBox(lock.Status(), kFilesBeingPacked);
    failure_ = table + ": in use by the memo packer";
  } else if (network) {
    routines_.ErrorBox(lock.Status(), kFilesUsedWithoutN);
    failure_ = table + ": a station uses these files without /N";
  } else {
    routines_.ErrorBox(lock.Status(), kFilesUsedByStation);
    failure_ = table + ": another station uses these files; start every station with /N";
  }
  return false;
}

// Every station, with /N or without, beats in the stations file: where the locks stay
// on each machine, the beats are what the stations see of each other.
bool StartupSteps::JoinStations() {
  const std::string path = StationsFilePath(settings_.files.table_path);
  const platform::IoStatus status = presence_.Heartbeat().Join(path, settings_.files.table_path);
  if (status == 0) return true;
  routines_.ErrorBox(status, kStationsFileProblem);
  failure_ = path + ": " +
             (status == platform::kLockViolation ? std::string("every station slot is taken")
                                                 : platform::SystemReason(status.error_number()));
  return false;
}

bool StartupSteps::OpenCallFiles() {
  const DbStatus status = OpenCallFilesShown(store_, routines_);
  if (status != kOk) {
    const FailureCause cause = CauseOf(status, store_.FailedPath());
    failure_ = cause.file + ": " + cause.reason;
    // D3.DBT gone and D3.BAK there is a pack whose commit was cut short.
    const bool memo_missing = status == kDosFileNotFound && store_.FailedPath() == settings_.files.memo_path;
    if (memo_missing && platform::FileExists(settings_.net_drive + "D3.BAK")) {
      failure_ += "; D3.BAK is there, left by an interrupted pack: d3pack recovers it";
    }
  }
  return status == kOk;
}

void StartupSteps::CloseCallFiles() { (void)CloseCallFilesShown(store_, routines_); }

bool StartupSteps::LeaveStations() {
  StationHeartbeat& heartbeat = presence_.Heartbeat();
  const bool stopped = heartbeat.Alarm().has_value();
  if (stopped) failure_ = StoresStoppedReason(settings_.files, *heartbeat.Alarm());
  heartbeat.Leave();
  return stopped;
}
