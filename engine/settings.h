#pragma once
// Process-wide engine settings. Both programs keep these values, and each sets
// MaxMemoSize to its memo buffer's size. WriteRecord's own read of the window is a pointer-mode read
// (nothing copied) whatever PointerMode says; the setting itself is never changed.
#include <cstdint>

struct EngineSettings {
  uint16_t WindowRecords = 0;  // records in the window; 0 = derive from WindowBytes
  uint16_t WindowBytes = 0;    // byte budget of the window; below one record counts as one
  uint8_t LoadStrategy = 0;    // 0: window starts at the wanted record; 1: centred on it
  bool WriteThrough = true;    // writes go to disk at once; shared reads always read the disk
  bool PointerMode = false;    // ReadRecord hands out the window address instead of copying
  int32_t MaxMemoSize = 4096;  // bounds a memo text scan and a memo read
  // d3pack's repair: a header counting more records than the file holds opens with
  // the whole records present, however many more it counts.
  bool TakeRecordsPresent = false;
};

extern EngineSettings Settings;
