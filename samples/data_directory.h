#pragma once
// Makes a data directory for a new user: D3.DBF with the call table's twenty fields
// and a fresh D3.DBT, optionally filled with generated calls, all through the engine.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/status.h"

struct CalendarDay {
  int Year = 1990;  // full year, e.g. 1994
  int Month = 1;
  int Day = 1;
};

struct DataDirectoryOptions {
  int64_t Calls = 0;
  int DeletedPercent = 0;  // 0..100: share of the calls marked deleted
  uint64_t Seed = 1;
  bool Force = false;      // replace existing D3.DBF / D3.DBT
  std::optional<CalendarDay> Today;  // the header date; none = the local date now
};

enum class DataDirectoryOutcome { kMade, kRefused, kFailed };

struct DataDirectoryResult {
  DataDirectoryOutcome Outcome = DataDirectoryOutcome::kMade;
  DbStatus Status = kOk;  // the engine's status when an engine step failed
  std::string Message;    // what was made, or why not

  bool Ok() const { return Outcome == DataDirectoryOutcome::kMade; }
};

constexpr const char* kTableFileName = "D3.DBF";
constexpr const char* kMemoFileName = "D3.DBT";

// Creates `directory` if needed. Refuses (kRefused) when either file exists and
// Force is off; nothing is touched then. When an engine step fails the files made so
// far are removed again and the result names the step and its status.
DataDirectoryResult MakeDataDirectory(const std::string& directory, const DataDirectoryOptions& options);

CalendarDay LocalToday();
