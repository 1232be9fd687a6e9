#pragma once
// One call in memory: twenty byte strings named and sized like the table's fields.
#include <array>
#include <string>

#include "calls/call_table_layout.h"

struct CallRecord {
  std::array<std::string, kCallFieldCount> values;

  std::string& operator[](CallFieldIndex field) { return values[field]; }
  const std::string& operator[](CallFieldIndex field) const { return values[field]; }
  // "Filled with zero bytes": every value empty.
  void Clear() { values.fill(std::string()); }
  bool operator==(const CallRecord&) const = default;
};
