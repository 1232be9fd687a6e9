// The start and end of d3pack, and the pass that holds the phases together.
#include "pack/memo_packer.h"

#include <chrono>
#include <ostream>
#include <thread>

#include "screen/call_files_screen.h"
#include "calls/lock_refusal.h"
#include "calls/memo_buffer.h"
#include "calls/station_heartbeat.h"
#include "engine/status.h"
#include "pack/pack_texts.h"
#include "pack/shell_report.h"
#include "platform/heap.h"
#include "platform/region_lock.h"

namespace {
constexpr int kTitleRow = 8;
constexpr int kNoteRow = 5;  // where OpenCallFiles showed its note
constexpr int kNoteColumn = 24;
constexpr int kNoteWidth = 31;
constexpr std::chrono::milliseconds kKeyPoll{100};
}  // namespace

MemoPacker::MemoPacker(Toolkit& toolkit, std::string directory, std::ostream* plain_lines)
    : tk_(toolkit),
      directory_(std::move(directory)),
      plain_lines_(plain_lines),
      screen_(toolkit, scheme_),
      // The pack repairs a table whose header counts more records than it holds.
      store_(CallFiles{PathOf(kTableName), PathOf(kMemoName), false, true}) {}

bool MemoPacker::Run() {
  if (!EnoughMemory()) return false;
  ShowTitle();

  const bool packed =
      CheckLocks() && NoStationBeating() && TakeStationLock() && RecoverInterruptedPack() && PackMemos();

  CloseWhatIsOpen();
  tk_.screen.CursorLine();
  new_table_lock_.Release();
  station_lock_.Release();
  tk_.screen.Present();
  return packed;
}

bool MemoPacker::PackMemos() {
  LastDbStatus = OpenCallFilesShown(store_, screen_);
  if (LastDbStatus != kOk) {
    EchoBox(kOpenProblem);
    return false;
  }
  tk_.screen.WriteAt(std::string(kNoteWidth, ' '), kNoteRow, kNoteColumn, scheme_.normal_attr);
  tk_.screen.CursorOff();

  if (!BuildNewFiles() || !CloseOut()) {
    AbandonNewFiles();  // the old pair was only read: it is exactly as it was
    return false;
  }
  if (!NoStationSince()) {
    AbandonNewFiles();
    return false;
  }
  if (!CommitNewFiles()) return false;
  WriteLine("");
  WriteLine(kSuccessLine);
  const int32_t kept = new_table_.RecordCount();
  summary_line_ = PackSummary(kept, old_record_count_ - kept, old_memo_size_, new_memo_size_);
  return true;
}

bool MemoPacker::EnoughMemory() {
  if (platform::LargestFreeBlock() >= kMemoBufferSize) return true;
  failure_line_ = ShellLine(kNoMemoryLine);
  WriteLine(kBellLine);
  WriteLine(kNoMemoryLine);
  WriteLine(kBellLine);
  WriteLine(kPressKeyLine);
  // Someone at a terminal reads it first; the key stays for whoever reads next.
  // Without a terminal no key will come.
  if (plain_lines_ == nullptr) {
    while (!tk_.keyboard.KeyReady()) tk_.keyboard.Idle(kKeyPoll);
  }
  return false;
}

void MemoPacker::ShowTitle() {
  tk_.screen.ClearWindow();
  scheme_ = ColourSchemeFor(tk_.screen.VideoMode());
  tk_.screen.MoveCursor(1, kTitleRow);
  WriteLine(kTitle);
}

bool MemoPacker::CheckLocks() {
  // The station lock is what keeps the pack and the stations apart: where locks do not
  // exclude, its answer would mean nothing.
  if (CallFileLocksExclude(store_.Files())) return true;
  LastDbStatus = kLocksNotEnforced;
  failure_line_ = ShellLine(LocksRefusedReason(store_.Files(), kPackRefused));
  ErrorBox(kLocksDoNotWork);
  return false;
}

// Where the locks stay on each machine, a station elsewhere holds a presence byte the
// packer cannot see; its heartbeat it sees. Stations free their slot when they end,
// so the wait is made only where some slot holds a beat.
bool MemoPacker::NoStationBeating() {
  // A real wait: without a terminal the console keeps no pauses.
  const std::optional<std::string> host = RunningStationHost(
      PathOf(kStationsFileName), [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); },
      &stations_seen_);
  return !host || RefuseForStation(*host);
}

// A station started on a machine that cannot see the packer's station lock opens the
// old pair; the renames would leave its stores in files renamed away. It joins the
// stations file first, so one read before the commit finds it (or a beat of one the
// first look missed), and the pack gives up with the old pair as it was.
bool MemoPacker::NoStationSince() {
  const std::optional<std::string> host = StationChangedSince(PathOf(kStationsFileName), stations_seen_);
  return !host || RefuseForStation(*host);
}

bool MemoPacker::RefuseForStation(const std::string& host) {
  LastDbStatus = platform::kLockViolation;
  failure_line_ = ShellLine(PathOf(kTableName) + ": a station on " + host + " is running; pack refused");
  ErrorBox(kStationBeating);
  return false;
}

bool MemoPacker::TakeStationLock() {
  // One try: a station at work keeps the pack out, and while the pack holds the byte
  // no station starts.
  if (station_lock_.TryExclusive(PathOf(kTableName))) return true;
  LastDbStatus = station_lock_.Status();
  if (station_lock_.HeldElsewhere())
    failure_line_ = ShellLine(PathOf(kTableName) + ": " + std::string(kInUseByStation));
  ErrorBox(station_lock_.HeldElsewhere() ? kInUseByStation : kOpenProblem);
  return false;
}

void MemoPacker::CloseWhatIsOpen() {
  if (!store_.Table() && !store_.MemoFile()) return;
  LastDbStatus = CloseCallFilesShown(store_, screen_);
  if (LastDbStatus != kOk) EchoBox(kCloseProblem);
}
