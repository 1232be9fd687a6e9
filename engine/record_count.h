#pragma once
// The header's record count against the records the file holds, at open and on a
// refresh. An append writes its record (with the end bytes after it) and then the
// count, so an append cut short leaves the count one ahead of the whole records, or
// one whole record past the count: both are taken as the append not made, and the
// next append writes over what it left. Any other difference is damage that a store
// must not write over.
#include <array>
#include <cstdint>

#include "engine/status.h"
#include "engine/table.h"

// Checks the count in `header` (the handle's copy, or the header just read from the
// file) against `table`'s file, whose header and record lengths it shares. A count one
// ahead of the whole records is lowered to them; one whole record past the count with
// nothing but the end bytes after it leaves the count as it is. A negative count, one
// further ahead, or more whole records past it is refused with kDamagedTable, its
// detail() naming the count and the records present; with
// options.take_records_present (the packer's repair) the count becomes the records
// present instead, and the whole records past it are counted.
[[nodiscard]] DbStatus TakeRecordCount(TableHandle& table, std::array<uint8_t, kHeaderSize>& header);
