#pragma once
// The region locks one store operation holds, released on every way out. Where both
// are taken the memo-file lock comes first, and it is released first too.
#include "engine/lock_wait.h"
#include "engine/memo_file.h"
#include "engine/status.h"
#include "engine/table.h"

class RegionLocks {
 public:
  // Either handle may be none (after a reopen that failed): taking its lock then fails.
  // While another station holds a region, the wait goes as `patience` says (none: it
  // never gives up).
  RegionLocks(MemoHandle* memo, TableHandle* table, const LockPatience* patience = nullptr)
      : memo_(memo), table_(table), patience_(patience) {}
  ~RegionLocks() { (void)Release(); }
  RegionLocks(const RegionLocks&) = delete;
  RegionLocks& operator=(const RegionLocks&) = delete;

  // Each waits while another station holds its region. The first failure's status;
  // kLockHeld when the patience gave up.
  DbStatus TakeMemo();
  DbStatus TakeHeader();
  DbStatus TakeBoth();
  // Lets go of what is held: the memo lock's answer is ignored (after a refresh has
  // reopened the memo file it may fail), the header lock's is returned.
  DbStatus Release();
  // A lock the platform could not let go of is still held in the file: only closing
  // the file drops it.
  bool ReleaseFailed() const { return release_failed_; }
  // A wait for a region that the patience gave up.
  bool GaveUp() const { return gave_up_; }

 private:
  MemoHandle* memo_;
  TableHandle* table_;
  const LockPatience* patience_;
  bool gave_up_ = false;
  bool memo_held_ = false;
  bool header_held_ = false;
  bool release_failed_ = false;

  // Takes one lock with LockWait, handing `take` the patience, noting whether it gave up.
  template <typename TakeLock>
  DbStatus Wait(TakeLock take);
};

template <typename TakeLock>
DbStatus RegionLocks::Wait(TakeLock take) {
  if (patience_ == nullptr || !patience_->keep_waiting) return take(nullptr);
  LockPatience noted = *patience_;
  noted.keep_waiting = [this](std::chrono::milliseconds waited) {
    gave_up_ = !patience_->keep_waiting(waited);
    return !gave_up_;
  };
  return take(&noted);
}
