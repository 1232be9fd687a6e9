#pragma once
// Shared by the report tests: a data directory holding calls chosen by the test, stored
// through the record store as a station stores them, and the d3report program run on it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calls/call_store.h"
#include "samples/data_directory.h"
#include "tests/tools/tools_test_support.h"

namespace report_test {

using tools_test::Quoted;
using tools_test::RunCommand;
using tools_test::RunResult;
using tools_test::ScratchDirectory;

inline const std::string kReport = DORVEN_BINARY_DIR "/d3report";
inline const std::string kPython = "/usr/bin/python3";

// One call as the test wants it stored; the values in code page 437.
struct KnownCall {
  std::string caller, company, by, start_date, et;
  bool closed = false;
  std::string memo;  // empty: no memo
  bool deleted = false;
  std::string start_time = "09:00", stop_date, stop_time = "10:00";
};

inline KnownCall Known(std::string caller, std::string company, std::string by, std::string start_date, std::string et,
                       bool closed = false, bool deleted = false) {
  KnownCall call;
  call.caller = std::move(caller);
  call.company = std::move(company);
  call.by = std::move(by);
  call.start_date = std::move(start_date);
  call.et = std::move(et);
  call.closed = closed;
  call.deleted = deleted;
  return call;
}

// The calls appended in order to the call files in `dir`, as a station stores them.
inline ::testing::AssertionResult AppendCalls(const std::string& dir, const std::vector<KnownCall>& calls) {
  CallStore store(CallFiles{dir + "/D3.DBF", dir + "/D3.DBT", false});
  if (store.Open() != kOk) return ::testing::AssertionFailure() << "cannot open " << dir;
  for (const KnownCall& known : calls) {
    CallEntry entry;
    CallRecord& v = entry.values;
    v[kCallerField] = known.caller;
    v[kCompanyField] = known.company;
    v[kOriginField] = known.by;
    v[kStartDateField] = known.start_date;
    v[kStartTimeField] = known.start_time;
    v[kStopDateField] = known.stop_date.empty() ? known.start_date : known.stop_date;
    v[kStopTimeField] = known.stop_time;
    v[kElapseTimeField] = known.et;
    v[kClosedField] = known.closed ? "T" : "F";
    entry.closed = known.closed;
    entry.memo = EmptyMemo();
    if (!known.memo.empty()) {
      std::memcpy(entry.memo.data(), known.memo.data(), known.memo.size());
      entry.memo[known.memo.size()] = 26;
      entry.memo[known.memo.size() + 1] = 26;
    }
    const StoreOutcome stored = store.Append(entry);
    if (stored.kind != StoreOutcome::kStored) return ::testing::AssertionFailure() << "append failed";
    if (known.deleted) {
      const LoadedCall loaded = store.Load(stored.rec_no);
      if (store.Delete(stored.rec_no, loaded.bytes).kind != StoreOutcome::kStored) {
        return ::testing::AssertionFailure() << "delete failed";
      }
    }
  }
  (void)store.Close();
  return ::testing::AssertionSuccess();
}

// A call table made as d3init makes it, with `samples` of its sample calls, then `calls`.
inline ::testing::AssertionResult MakeCallDirectory(const std::string& dir, const std::vector<KnownCall>& calls,
                                                    int64_t samples = 0, int deleted_percent = 0) {
  DataDirectoryOptions options;
  options.calls = samples;
  options.deleted_percent = deleted_percent;
  options.today = CalendarDay{2000, 1, 1};
  const DataDirectoryResult made = MakeDataDirectory(dir, options);
  if (!made.Ok()) return ::testing::AssertionFailure() << made.message;
  return AppendCalls(dir, calls);
}

// d3report with `arguments` (shell words) on `dir`, NETDRIVE unset.
inline RunResult RunReportOn(const ScratchDirectory& scratch, const std::string& arguments, const std::string& dir) {
  return RunCommand(scratch, "env -u NETDRIVE " + kReport + " " + arguments + (dir.empty() ? "" : " " + Quoted(dir)));
}

// The CSV records of a text whose fields hold no line ends, each as one string.
inline std::vector<std::string> CsvLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace report_test
