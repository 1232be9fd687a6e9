#pragma once
// Creates a new, empty table file with the given header bytes 0..3 (version and
// date), language-driver byte and field directory: the one place the engine writes
// a directory, used to make a data directory. Refuses more than 127 fields.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/status.h"
#include "engine/table.h"

struct TableLayout {
  uint8_t version = 0x83;
  uint8_t year = 0;  // years since 1900, as dBase stores them
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t language_driver = 0x01;  // header offset 29; 0x01 marks code page 437
  std::vector<FieldDescriptor> fields;
};
[[nodiscard]] DbStatus CreateTable(const std::string& name, const TableLayout& layout,
                                   const platform::FileEnv* env = nullptr);
