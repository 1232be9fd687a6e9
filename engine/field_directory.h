#pragma once
// The field directory of an open table: its descriptors read at open, checked against
// the header, and the hashed field-name directory through which every field is found
// by name.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/status.h"
#include "engine/table.h"

// The bytes after the header that hold every descriptor a table may have and the one
// after the last: what OpenTable reads with the header, in the same read.
constexpr size_t kDirectoryReadBytes = (kMaxFields + 1) * kDescriptorSize;

// Steps of OpenTable, public for their contracts and tests.
// The descriptors in `after_header` (the file's bytes from offset 32): up to the one
// whose first byte is 13, or to the end of the bytes (the directory ends with the file).
[[nodiscard]] DbStatus DecodeFieldDirectory(std::span<const uint8_t> after_header,
                                            std::vector<FieldDescriptor>& fields);
// The directory read from the open table's file in one read.
[[nodiscard]] DbStatus ReadFieldDirectory(TableHandle& table, uint16_t& record_length, uint8_t& day, uint8_t& month,
                                          uint8_t& year, int& field_count, std::vector<FieldDescriptor>& fields);
// The field directory of `table` from the bytes after its header, as read at open.
[[nodiscard]] DbStatus BuildFieldDirectory(TableHandle& table, std::span<const uint8_t> after_header);

// A code alone, as the field values' (field_values.h): a name looked up in memory.
[[nodiscard]] DbStatusCode FindField(const TableHandle& table, std::string_view name, char& field_type, uint8_t& length,
                                     uint8_t& decimals, uint16_t& offset, int& field_number);
