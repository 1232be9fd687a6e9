#pragma once
// How a table is opened: its record window, how its writes reach the disk, and the
// packer's repair of its count. Given to OpenTable and kept in the handle for every
// later call on it; the defaults are what both programs use. WriteRecord's own read of
// the window is a pointer-mode read (nothing copied) whatever pointer_mode says.
#include <cstdint>

#include "engine/lock_wait.h"
#include "platform/files.h"

struct TableOptions {
  uint16_t window_records = 0;  // records in the window; 0 = derive from window_bytes
  uint16_t window_bytes = 0;    // byte budget of the window; below one record counts as one
  uint8_t load_strategy = 0;    // 0: window starts at the wanted record; 1: centred on it
  bool write_through = true;    // writes go to disk at once; shared reads always read the disk
  bool pointer_mode = false;    // ReadRecord hands out the window address instead of copying
  // d3pack's repair: a header counting more records than the file holds opens with
  // the whole records present, however many more it counts.
  bool take_records_present = false;
  // The wait for the header lock at open (kept for no later call); none never gives up.
  const LockPatience* open_patience = nullptr;
  const platform::FileEnv* env = nullptr;  // the file's; none: the plain env
  // Opened for reading only (a reader that never writes): its locks are shared ones.
  platform::OpenMode file_mode = platform::OpenMode::kReadWrite;
};
