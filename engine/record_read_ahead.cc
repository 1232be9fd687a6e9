/*
 * Turns record numbers into byte offsets in the table file and passes them to the backward cache
 * reader.
 */
#include "engine/record_read_ahead.h"

#include "engine/record_window.h"

RecordReadAhead::RecordReadAhead(const TableHandle& table, int32_t first)
    : header_length_(RecordPosition(table, 1)),
      record_length_(table.RecordLength()),
      reader_(table.file, header_length_, RecordPosition(table, first)) {}

// The same sum as RecordPosition, from lengths copied at construction.
void RecordReadAhead::ScanAt(int32_t first) {
  reader_.ScanAt(header_length_ + (static_cast<int64_t>(first) - 1) * record_length_);
}
