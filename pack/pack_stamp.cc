/*
 * Reads, makes and writes the tagged stamp that ties a table to its memo file. The reads, from a
 * path, an open file or a header in memory, all end in StampIn, which accepts the bytes only when
 * the tag leads them. A missing, short or untagged file therefore gives the same nullopt, while
 * the writes report their status.
 */
#include "pack/pack_stamp.h"

#include <algorithm>

#include "engine/file_steps.h"

namespace {

constexpr std::array<uint8_t, 4> kStampTag = {'D', '3', 'P', 'K'};

std::optional<PackStamp> StampIn(std::span<const uint8_t> bytes) {
  PackStamp stamp{};
  if (bytes.size() < stamp.size()) return std::nullopt;
  std::copy_n(bytes.begin(), stamp.size(), stamp.begin());
  if (!std::equal(kStampTag.begin(), kStampTag.end(), stamp.begin())) return std::nullopt;
  return stamp;
}

// Read through the platform alone: a stamp that cannot be read is no stamp, never a failure.
std::optional<PackStamp> StampAt(platform::File& file, int64_t offset) {
  PackStamp bytes{};
  if (platform::SeekFile(file, offset) != kOk || platform::ReadExactly(file, bytes) != kOk) return std::nullopt;
  return StampIn(bytes);
}

std::optional<PackStamp> StampOf(const std::string& path, int64_t offset, const platform::FileEnv* env) {
  platform::File file;
  if (platform::OpenFile(path, file, env) != kOk) return std::nullopt;
  std::optional<PackStamp> stamp = StampAt(file, offset);
  (void)platform::CloseFile(file);  // it was only read
  return stamp;
}

// FNV-1a: enough to tell packs apart, and the same on every machine.
uint64_t Hash(uint64_t hash, std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
  return hash;
}

}  // namespace

std::optional<PackStamp> TableStampIn(std::span<const uint8_t> header) {
  // Sixteen bytes of offset and twelve of stamp: a header under 28 bytes has no room for one, and
  // subspan must not start beyond its end.
  if (header.size() < kTableStampOffset + kPackStampSize) return std::nullopt;
  return StampIn(header.subspan(kTableStampOffset));
}

std::optional<PackStamp> TableStampOf(const std::string& path, const platform::FileEnv* env) {
  return StampOf(path, kTableStampOffset, env);
}
std::optional<PackStamp> MemoStampOf(const std::string& path, const platform::FileEnv* env) {
  return StampOf(path, kMemoStampOffset, env);
}
std::optional<PackStamp> MemoStampOf(platform::File& memo) { return StampAt(memo, kMemoStampOffset); }

PackStamp NewPackStamp(std::span<const uint8_t> seed, const std::optional<PackStamp>& avoid_table,
                       const std::optional<PackStamp>& avoid_memo) {
  PackStamp stamp{};
  std::copy(kStampTag.begin(), kStampTag.end(), stamp.begin());
  uint64_t hash = Hash(0xCBF29CE484222325ull, seed);
  do {
    // Shifting puts the low byte first whatever the machine's byte order, filling bytes 4 to 11
    // behind the tag.
    for (size_t i = 0; i < 8; ++i) stamp[kStampTag.size() + i] = static_cast<uint8_t>(hash >> (8 * i));
    // Moves the hash on for another round, needed when this stamp equals one to avoid; the result
    // still depends on the arguments alone. An empty avoid_table or avoid_memo equals no stamp and
    // so rules nothing out.
    hash = Hash(hash, stamp);
  } while (stamp == avoid_table || stamp == avoid_memo);
  return stamp;
}

DbStatus WriteStamp(platform::File& file, int64_t offset, const PackStamp& stamp) {
  return WriteAt(file, offset, stamp);
}

DbStatus WriteStamp(const std::string& path, int64_t offset, const PackStamp& stamp, const platform::FileEnv* env) {
  platform::File file;
  DbStatus status = platform::OpenFile(path, file, env);
  if (status != kOk) return status;
  status = WriteAt(file, offset, stamp);
  const DbStatus close_status = platform::CloseFile(file);
  // The file is closed even after a failed write. The write's status goes first, and a failed
  // close alone still fails the call.
  return status != kOk ? status : close_status;
}
