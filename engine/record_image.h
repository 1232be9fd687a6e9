#pragma once
// The image of a record about to be written, kept in block 0 of the memo file behind
// NextBlock and flushed before the record is written: a write that a power cut tears
// into its 512-byte sectors (some new, the others as they were) is put right from it
// at the next open, so a record is never left half old and half new. dBase readers
// read only NextBlock from block 0. An image stays until the next one replaces it (a
// memo append writes NextBlock alone), but it names the record's sectors as they were,
// so a stale one (its record since changed by another store) is never written back,
// and a store of the record it names always replaces it.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/memo_file.h"
#include "engine/status.h"
#include "engine/table.h"

// Whether records of this length fit the image's place in block 0. A longer record is
// written without an image (the call table's records fit).
bool RecordImageFits(const TableHandle& table);

// The bytes record `rec_no`'s place holds now, as many as the file holds up to the
// record length (fewer at the end of the file): the "before" an image names.
[[nodiscard]] DbStatus ReadRecordPlace(TableHandle& table, int32_t rec_no, std::vector<uint8_t>& out);

// Whether writing `record` over `before` at record `rec_no` could leave a mix that is
// neither: the two differ in more than one sector of the record's place. A record in
// one sector, or a change within one, lands whole or not at all.
bool WriteCanTear(const TableHandle& table, int32_t rec_no, std::span<const uint8_t> before,
                  std::span<const uint8_t> record);

// Block 0 read: memo.NextBlock from it, and in `image_rec_no` the record its image
// names (0: none).
[[nodiscard]] DbStatus ReadBlockZeroImage(MemoHandle& memo, int32_t& image_rec_no);

// Block 0 written with memo.NextBlock and the image of record `rec_no`: `record` to be
// written over `before` (ReadRecordPlace). Not flushed: the caller flushes the memo file
// before it writes the record.
[[nodiscard]] DbStatus WriteRecordImage(MemoHandle& memo, const TableHandle& table, int32_t rec_no,
                                        std::span<const uint8_t> before, std::span<const uint8_t> record);

// At open, before anything reads the records: a record that block 0's image names,
// that the header counts, and whose every sector holds either the image's bytes or
// the bytes it held before, some of each, is written whole from the image (with the
// table's end after it when it is the last record) and flushed; `repaired` says so.
// Anything else (no image, a whole record, a sector changed since) is left alone.
// With `only_look` nothing is written: `repaired` says whether it would be (a look
// without the locks, before taking them for the repair).
[[nodiscard]] DbStatus RepairTornRecord(TableHandle& table, MemoHandle& memo, bool& repaired, bool only_look = false);
