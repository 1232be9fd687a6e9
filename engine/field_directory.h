#pragma once
// The field directory of an open table: its descriptors read at open, checked against
// the header, and the hashed field-name directory through which every field is found
// by name.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/status.h"
#include "engine/table.h"

// Steps of OpenTable, public for their contracts and tests.
[[nodiscard]] DbStatus ReadFieldDirectory(TableHandle& table, uint16_t& record_length, uint8_t& day,
                                          uint8_t& month, uint8_t& year, int& field_count,
                                          std::vector<FieldDescriptor>& fields);
[[nodiscard]] DbStatus BuildFieldDirectory(TableHandle& table);

[[nodiscard]] DbStatus FindField(const TableHandle& table, std::string_view name, char& field_type,
                                 uint8_t& length, uint8_t& decimals, uint16_t& offset, int& field_number);
