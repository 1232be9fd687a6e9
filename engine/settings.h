#pragma once
// Process-wide engine settings. Both programs keep these values, and each sets
// MaxMemoSize to its memo buffer's size. WriteRecord's own read of the window is a pointer-mode read
// (nothing copied) whatever PointerMode says; the setting itself is never changed.
#include <cstdint>

struct EngineSettings {
  uint16_t window_records = 0;   // records in the window; 0 = derive from WindowBytes
  uint16_t window_bytes = 0;     // byte budget of the window; below one record counts as one
  uint8_t load_strategy = 0;     // 0: window starts at the wanted record; 1: centred on it
  bool write_through = true;     // writes go to disk at once; shared reads always read the disk
  bool pointer_mode = false;     // ReadRecord hands out the window address instead of copying
  int32_t max_memo_size = 4096;  // bounds a memo text scan and a memo read
  // d3pack's repair: a header counting more records than the file holds opens with
  // the whole records present, however many more it counts.
  bool take_records_present = false;
};

extern EngineSettings Settings;
