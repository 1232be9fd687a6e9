#pragma once
// The stations file D3.STN, beside the call files: where the stations meet through the
// files' data, whatever the share does with their locks. It is plain text, one line of
// kSlotSize bytes a slot, kSlotCount slots, made when missing and removed by nothing.
// A station holds a write lock on the bytes of its own slot for its whole run and
// writes its heartbeat there about once a second; a slot of blanks is free.
//
//   columns  0-1    the slot's number, two digits
//            3-12   the station's process id, ten digits
//            14-23  the heartbeat counter, ten digits, one more each beat
//            25-40  the run's token, sixteen hex digits (two runs with one id differ)
//            42-126 the host name, blank-padded
//            127    a line feed
//
// for example "07 0000004711 0000000042 9f3c02d1a47be610 desk-3" and blanks to the end.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view kStationsFileName = "D3.STN";
constexpr int kSlotSize = 128;
constexpr int kSlotCount = 64;
constexpr int kStationsFileSize = kSlotSize * kSlotCount;  // two pages: one direct read
constexpr int kSlotNumberColumn = 0, kSlotNumberWidth = 2;
constexpr int kPidColumn = 3, kPidWidth = 10;
constexpr int kCounterColumn = 14, kCounterWidth = 10;
constexpr int kTokenColumn = 25, kTokenWidth = 16;
constexpr int kHostColumn = 42, kHostWidth = kSlotSize - 1 - kHostColumn;
static_assert(kSlotNumberColumn + kSlotNumberWidth < kPidColumn);
static_assert(kPidColumn + kPidWidth < kCounterColumn && kCounterColumn + kCounterWidth < kTokenColumn);
static_assert(kTokenColumn + kTokenWidth < kHostColumn && kHostWidth > 0);
static_assert(kSlotCount <= 99, "the slot's number has two digits");

// What one slot says.
struct Heartbeat {
  int slot = 0;
  uint32_t pid = 0;
  uint32_t counter = 0;
  uint64_t token = 0;
  std::string host;
  bool operator==(const Heartbeat&) const = default;
};

// D3.STN in the directory of `table_path` (D3.DBF's path).
std::string StationsFilePath(const std::string& table_path);

// One slot's line; a host name longer than its columns is cut.
std::vector<uint8_t> EncodeSlot(const Heartbeat& beat);
std::vector<uint8_t> FreeSlot();
// The whole file with every slot free.
std::vector<uint8_t> FreeStationsFile();
// Slot `slot` of the file's bytes as read: past the end of a short file the slot reads
// as free.
std::span<const uint8_t> SlotOf(std::span<const uint8_t> file, int slot);
bool SlotIsFree(std::span<const uint8_t> slot);
// The heartbeat a slot holds; nothing when its line is no heartbeat (free, or written
// by something else).
std::optional<Heartbeat> DecodeSlot(std::span<const uint8_t> slot);
