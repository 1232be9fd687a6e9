#pragma once
// Makes a data directory for a new user: D3.DBF with the call table's twenty fields
// and a fresh D3.DBT, optionally filled with generated calls, all through the engine.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/status.h"
#include "platform/files.h"

struct CalendarDay {
  int year = 1990;  // full year, e.g. 1994
  int month = 1;
  int day = 1;
};

struct DataDirectoryOptions {
  int64_t calls = 0;
  int deleted_percent = 0;  // 0..100: share of the calls marked deleted
  uint64_t seed = 1;
  bool force = false;                      // replace existing D3.DBF / D3.DBT
  std::optional<CalendarDay> today;        // the header date; none = the local date now
  const platform::FileEnv* env = nullptr;  // what the file operations go by; none: the plain env
  // The bytes free on the directory's file system; none: FreeBytesAt.
  std::function<std::optional<int64_t>(const std::string& directory)> free_bytes;
};

enum class DataDirectoryOutcome { kMade, kRefused, kFailed };

struct DataDirectoryResult {
  DataDirectoryOutcome outcome = DataDirectoryOutcome::kMade;
  DbStatus status = kOk;  // the engine's status when an engine step failed
  std::string message;    // what was made, or why not

  bool Ok() const { return outcome == DataDirectoryOutcome::kMade; }
};

constexpr const char* kTableFileName = "D3.DBF";
constexpr const char* kMemoFileName = "D3.DBT";

// About the bytes both files take with `options.calls` generated calls (a little more,
// never less): the table's exactly, the memo file's from a sample of the calls.
int64_t BytesNeeded(const DataDirectoryOptions& options);
// The bytes free to this user on the file system `directory` (or its nearest existing
// parent) lies on; none when it cannot be asked.
std::optional<int64_t> FreeBytesAt(const std::string& directory);
// "12.9 GB": bytes in thousands of millions, one decimal.
std::string GigabytesText(int64_t bytes);

// Creates `directory` if needed. Refuses (kRefused) when either file exists and
// Force is off, or when the file system has less room free than BytesNeeded (less
// what the files replaced take); nothing is touched then. When an engine step fails the files made so
// far are removed again and the result names the step and its status.
DataDirectoryResult MakeDataDirectory(const std::string& directory, const DataDirectoryOptions& options);

CalendarDay LocalToday();
