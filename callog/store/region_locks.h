#pragma once
// The region locks one store operation holds, released on every way out. Where both
// are taken the memo-file lock comes first, and it is released first too.
#include "engine/memo_file.h"
#include "engine/status.h"
#include "engine/table.h"

class RegionLocks {
 public:
  // Either handle may be none (after a reopen that failed): taking its lock then fails.
  RegionLocks(MemoHandle* memo, TableHandle* table) : memo_(memo), table_(table) {}
  ~RegionLocks() { (void)Release(); }
  RegionLocks(const RegionLocks&) = delete;
  RegionLocks& operator=(const RegionLocks&) = delete;

  // Each waits while another station holds its region. The first failure's status.
  DbStatus TakeMemo();
  DbStatus TakeHeader();
  DbStatus TakeBoth();
  // Lets go of what is held: the memo lock's answer is ignored (after a refresh has
  // reopened the memo file it may fail), the header lock's is returned.
  DbStatus Release();
  // A lock the platform could not let go of is still held in the file: only closing
  // the file drops it.
  bool ReleaseFailed() const { return release_failed_; }

 private:
  MemoHandle* memo_;
  TableHandle* table_;
  bool memo_held_ = false;
  bool header_held_ = false;
  bool release_failed_ = false;
};
