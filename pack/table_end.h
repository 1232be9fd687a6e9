#pragma once
// What lies in a table file after its last record. Five bytes 26 (an append's) or one
// (a removal's) are the table's own end; anything else is what an append cut short,
// or some other writer, left there.
#include <cstdint>

#include "engine/status.h"
#include "engine/table.h"

// The bytes after record RecordCount that are not the table's end: 0 when there are
// none, or only its end bytes.
[[nodiscard]] DbStatus BytesAfterTheEnd(TableHandle& table, int64_t& stray_bytes);
