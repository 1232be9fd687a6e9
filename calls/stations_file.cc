/*
 * Turns a heartbeat into a fixed-width text line and back, and builds a whole file out of free
 * lines. Encoding overwrites only the value columns of a blank line, so separators and padding are
 * already in place. Decoding takes one line cut from the file's bytes. Nothing here touches the
 * disk: the bytes come in and go out through memory.
 */
#include "calls/stations_file.h"

#include <algorithm>

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLineEnd = '\n';
constexpr char kHexDigits[] = "0123456789abcdef";

// Fills from the right, lowest digit first: 4711 in ten columns becomes 0000004711. Digits beyond
// the width are dropped, so the value must fit.
void PutDigits(std::vector<uint8_t>& line, int column, int width, uint64_t value) {
  for (int i = width - 1; i >= 0; --i) {
    line[column + i] = static_cast<uint8_t>('0' + value % 10);
    value /= 10;
  }
}

// A byte that is no digit of the base, a blank or an uppercase hex letter included, rejects the
// whole number. Sixteen hex digits fill exactly 64 bits, so no width used here overflows.
std::optional<uint64_t> Digits(std::span<const uint8_t> slot, int column, int width, int base) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    const uint8_t c = slot[column + i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<uint64_t>(digit);
  }
  return value;
}

}  // namespace

std::string StationsFilePath(const std::string& table_path) {
  const size_t slash = table_path.find_last_of('/');
  return (slash == std::string::npos ? std::string() : table_path.substr(0, slash + 1)) +
         std::string(kStationsFileName);
}

std::vector<uint8_t> FreeSlot() {
  std::vector<uint8_t> line(kSlotSize, kBlank);
  line[kSlotSize - 1] = kLineEnd;
  return line;
}

std::vector<uint8_t> EncodeSlot(const Heartbeat& beat) {
  std::vector<uint8_t> line = FreeSlot();
  PutDigits(line, kSlotNumberColumn, kSlotNumberWidth, static_cast<uint64_t>(beat.slot));
  PutDigits(line, kPidColumn, kPidWidth, beat.pid);
  PutDigits(line, kCounterColumn, kCounterWidth, beat.counter);
  for (int i = 0; i < kTokenWidth; ++i) {
    // The highest four bits go first: the shift runs from 60 at i = 0 down to 0 at i = 15.
    line[kTokenColumn + i] = static_cast<uint8_t>(kHexDigits[(beat.token >> (4 * (kTokenWidth - 1 - i))) & 0xf]);
  }
  // Blanks and line ends in a host name would make it another line.
  const size_t length = std::min(beat.host.size(), static_cast<size_t>(kHostWidth));
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = static_cast<uint8_t>(beat.host[i]);
    line[kHostColumn + i] = c <= kBlank || c == 0x7f ? '_' : c;
  }
  return line;
}

std::vector<uint8_t> FreeStationsFile() {
  std::vector<uint8_t> file;
  file.reserve(kStationsFileSize);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::vector<uint8_t> line = FreeSlot();
    file.insert(file.end(), line.begin(), line.end());
  }
  return file;
}

std::span<const uint8_t> SlotOf(std::span<const uint8_t> file, int slot) {
  // Static because the returned span owns nothing: a local line would be gone before the caller
  // reads it.
  static const std::vector<uint8_t> kFree = FreeSlot();
  const size_t start = static_cast<size_t>(slot) * kSlotSize;
  if (start + kSlotSize > file.size()) return kFree;
  return file.subspan(start, kSlotSize);
}

bool SlotIsFree(std::span<const uint8_t> slot) {
  // The last byte, the line end, is left out, so the slot must hold at least one byte.
  return std::all_of(slot.begin(), slot.end() - 1, [](uint8_t c) { return c == kBlank; });
}

std::optional<Heartbeat> DecodeSlot(std::span<const uint8_t> slot) {
  if (slot.size() != static_cast<size_t>(kSlotSize) || SlotIsFree(slot)) return std::nullopt;
  const auto number = Digits(slot, kSlotNumberColumn, kSlotNumberWidth, 10);
  const auto pid = Digits(slot, kPidColumn, kPidWidth, 10);
  const auto counter = Digits(slot, kCounterColumn, kCounterWidth, 10);
  const auto token = Digits(slot, kTokenColumn, kTokenWidth, 16);
  // Ten digits reach 9999999999, past the 4294967295 that 32 bits hold, so the range is checked
  // before the casts below.
  if (!number || !pid || !counter || !token || *pid > UINT32_MAX || *counter > UINT32_MAX) return std::nullopt;
  Heartbeat beat;
  beat.slot = static_cast<int>(*number);
  beat.pid = static_cast<uint32_t>(*pid);
  beat.counter = static_cast<uint32_t>(*counter);
  beat.token = *token;
  std::span<const uint8_t> host = slot.subspan(kHostColumn, kHostWidth);
  size_t end = host.size();
  while (end > 0 && host[end - 1] == kBlank) --end;
  beat.host.assign(host.begin(), host.begin() + static_cast<std::ptrdiff_t>(end));
  return beat;
}
