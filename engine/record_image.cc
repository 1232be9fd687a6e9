// The record image in block 0 of the memo file, and the repair of a torn record from it.
#include "engine/record_image.h"

#include <algorithm>
#include <array>

#include "engine/byte_coding.h"
#include "engine/file_steps.h"
#include "engine/record_window.h"
#include "engine/records.h"

namespace {

// Block 0 as an image keeps it: NextBlock in bytes 0-3 as always; 4-43 as they are,
// for what other dBase memo files keep there and for the pack stamp (32-43); then the
// image.
constexpr int kMarkOffset = 44;
constexpr std::array<uint8_t, 4> kImageMark = {'I', 'M', 'G', '1'};
constexpr int kRecNoOffset = kMarkOffset + 4;
constexpr int kLengthOffset = kRecNoOffset + 4;  // the record length, 16 bits
constexpr int kImageHashOffset = kLengthOffset + 2;
constexpr int kBeforeHashOffset = kImageHashOffset + 4;  // one hash for each sector the record covers
constexpr int kSectors = 2;                              // a record shorter than a sector covers at most two
constexpr int kImageOffset = kBeforeHashOffset + 4 * kSectors;
constexpr int kImageCapacity = kMemoBlockSize - kImageOffset;
static_assert(kImageCapacity < kMemoBlockSize);
constexpr int kSectorSize = 512;  // the piece a power cut writes or not

uint32_t Hash(std::span<const uint8_t> bytes) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (uint8_t byte : bytes) hash = (hash ^ byte) * 16777619u;
  return hash;
}

uint32_t HashAt(std::span<const uint8_t> block, int offset) {
  return static_cast<uint32_t>(LongFromBytes(block.subspan(static_cast<size_t>(offset)).first<4>()));
}

void PutHash(std::span<uint8_t> block, int offset, uint32_t hash) {
  LongToBytes(static_cast<int32_t>(hash), block.subspan(static_cast<size_t>(offset)).first<4>());
}

// The record's bytes split where its place crosses a sector boundary: the length of
// the first piece (the whole record when it crosses none).
size_t FirstPiece(int64_t position, size_t length) {
  const int64_t boundary = (position / kSectorSize + 1) * kSectorSize;
  return static_cast<size_t>(std::min<int64_t>(boundary - position, static_cast<int64_t>(length)));
}

// `bytes` (the record length, zeros past what the file held) piece by piece.
std::array<std::span<const uint8_t>, kSectors> Pieces(std::span<const uint8_t> bytes, int64_t position) {
  const size_t first = FirstPiece(position, bytes.size());
  return {bytes.first(first), bytes.subspan(first)};
}

std::vector<uint8_t> Padded(std::span<const uint8_t> bytes, size_t length) {
  std::vector<uint8_t> padded(length, 0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), length), padded.begin());
  return padded;
}

}  // namespace

bool RecordImageFits(const TableHandle& table) { return table.RecordLength() <= kImageCapacity; }

bool WriteCanTear(const TableHandle& table, int32_t rec_no, std::span<const uint8_t> before,
                  std::span<const uint8_t> record) {
  const size_t length = table.RecordLength();
  const std::vector<uint8_t> old = Padded(before, length);
  const std::vector<uint8_t> meant = Padded(record, length);
  const int64_t position = RecordPosition(table, rec_no);
  const auto old_pieces = Pieces(old, position);
  const auto new_pieces = Pieces(meant, position);
  int changed = 0;
  for (size_t k = 0; k < old_pieces.size(); ++k) {
    if (!std::equal(old_pieces[k].begin(), old_pieces[k].end(), new_pieces[k].begin(), new_pieces[k].end())) ++changed;
  }
  return changed > 1;
}

DbStatus ReadBlockZeroImage(MemoHandle& memo, int32_t& image_rec_no) {
  image_rec_no = 0;
  std::array<uint8_t, kMemoBlockSize> block{};
  const DbStatus status = ReadAt(memo.file, 0, block);
  if (status != kOk) return status;
  const std::span<const uint8_t> bytes(block);
  memo.next_block = UnsignedLongFromBytes(bytes.first<4>());
  if (std::equal(kImageMark.begin(), kImageMark.end(), block.begin() + kMarkOffset)) {
    image_rec_no = LongFromBytes(bytes.subspan<kRecNoOffset, 4>());
  }
  return kOk;
}

DbStatus ReadRecordPlace(TableHandle& table, int32_t rec_no, std::vector<uint8_t>& out) {
  out.assign(table.RecordLength(), 0);
  size_t got = 0;
  DbStatus status = SeekTo(table.file, RecordPosition(table, rec_no));
  if (status == kOk) status = platform::ReadUpTo(table.file, out, got);
  out.resize(got);
  return status;
}

DbStatus WriteRecordImage(MemoHandle& memo, const TableHandle& table, int32_t rec_no, std::span<const uint8_t> before,
                          std::span<const uint8_t> record) {
  const size_t length = table.RecordLength();
  if (length > kImageCapacity || record.size() < length) return kBufferTooSmall;
  std::array<uint8_t, kMemoBlockSize> block{};
  const std::span<uint8_t> bytes(block);
  DbStatus status = ReadAt(memo.file, 0, bytes.first<kMarkOffset>());
  if (status != kOk) return status;
  UnsignedLongToBytes(static_cast<uint32_t>(memo.next_block), bytes.first<4>());
  std::copy(kImageMark.begin(), kImageMark.end(), block.begin() + kMarkOffset);
  LongToBytes(rec_no, bytes.subspan<kRecNoOffset, 4>());
  WordToBytes(static_cast<uint16_t>(length), bytes.subspan<kLengthOffset, 2>());
  const std::span<const uint8_t> image = record.first(length);
  PutHash(bytes, kImageHashOffset, Hash(image));
  const std::vector<uint8_t> old = Padded(before, length);
  const auto pieces = Pieces(old, RecordPosition(table, rec_no));
  for (int k = 0; k < kSectors; ++k) PutHash(bytes, kBeforeHashOffset + 4 * k, Hash(pieces[static_cast<size_t>(k)]));
  std::copy(image.begin(), image.end(), block.begin() + kImageOffset);
  return WriteAt(memo.file, 0, block);
}

DbStatus RepairTornRecord(TableHandle& table, MemoHandle& memo, bool& repaired, bool only_look) {
  repaired = false;
  std::array<uint8_t, kMemoBlockSize> block{};
  size_t got = 0;
  DbStatus status = SeekTo(memo.file, 0);
  if (status == kOk) status = platform::ReadUpTo(memo.file, block, got);
  if (status != kOk || got < block.size()) return status;
  const std::span<const uint8_t> bytes(block);
  if (!std::equal(kImageMark.begin(), kImageMark.end(), block.begin() + kMarkOffset)) return kOk;
  const int32_t rec_no = LongFromBytes(bytes.subspan<kRecNoOffset, 4>());
  const size_t length = WordFromBytes(bytes.subspan<kLengthOffset, 2>());
  if (length != table.RecordLength() || length > kImageCapacity) return kOk;
  if (rec_no < 1 || rec_no > table.counted_records) return kOk;  // an append the header never counted
  const std::span<const uint8_t> image = bytes.subspan(kImageOffset, length);
  if (Hash(image) != HashAt(bytes, kImageHashOffset)) return kOk;

  const int64_t position = RecordPosition(table, rec_no);
  std::vector<uint8_t> place;
  if ((status = ReadRecordPlace(table, rec_no, place)) != kOk) return status;
  place = Padded(place, length);
  const auto now = Pieces(place, position);
  const auto meant = Pieces(image, position);
  // A sector the write left as it was counts for neither side. Only a record with a
  // sector of the write on the disk (its memo was flushed before) and one without is
  // torn.
  bool new_sector = false;
  bool old_sector = false;
  for (size_t k = 0; k < now.size(); ++k) {
    const bool is_new = std::equal(now[k].begin(), now[k].end(), meant[k].begin(), meant[k].end());
    const bool is_old = Hash(now[k]) == HashAt(bytes, kBeforeHashOffset + 4 * static_cast<int>(k));
    if (!is_new && !is_old) return kOk;  // changed since by another store: the image is stale
    new_sector = new_sector || (is_new && !is_old);
    old_sector = old_sector || (is_old && !is_new);
  }
  if (!new_sector || !old_sector) return kOk;  // wholly old or wholly new
  if (only_look) {
    repaired = true;
    return kOk;
  }

  std::vector<uint8_t> whole(image.begin(), image.end());
  if (rec_no == table.counted_records) whole.insert(whole.end(), 5, kEndOfFileMark);
  status = WriteAt(table.file, position, whole);
  if (status == kOk) status = FlushTable(table);
  repaired = status == kOk;
  return status;
}
