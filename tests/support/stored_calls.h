#pragma once
// One stored call as the call files hold it, for the tests of every layer that stores
// calls: read back through the engine, or from the files' bytes by a reader that is
// not the engine (so that a fault of the engine cannot hide one of the writer).
#include <cstdint>
#include <string>
#include <vector>

#include "calls/call_record.h"
#include "calls/call_table_layout.h"

namespace test_support {

struct StoredCall {
  std::string record;       // all its bytes, the deletion flag first
  bool deleted = false;     // flagged "*"
  CallRecord values;        // every field at full width, as stored
  std::string memo_field;   // MEMOFLD as stored
  int32_t memo_block = -1;  // the block MEMOFLD names, -1 when it names none
  std::string memo;         // its memo text, empty when MEMOFLD names none or memos were not read

  std::string Trimmed(CallFieldIndex field) const;  // trailing blanks dropped
};

// Every record of `dbf` through the engine, each step expected to succeed; the memos
// from `dbt` too, unless it is empty.
std::vector<StoredCall> ReadCallsThroughEngine(const std::string& dbf, const std::string& dbt);

// Every record of D3.DBF in `directory` with its memo from D3.DBT, from the bytes alone.
std::vector<StoredCall> ReadCallBytes(const std::string& directory);

}  // namespace test_support
