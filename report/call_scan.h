#pragma once
// The report's read of the call files, as a station reads them: the table a run of
// records at a time through the record store, each run under the header lock (in
// network mode), and with memos the memos of a run in one piece under the memo-file
// lock. No lock is held between runs, and nothing is written.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calls/call_store.h"

// One live call, looked at in place in its run.
struct ScannedCall {
  int32_t rec_no = 0;
  std::span<const uint8_t> record;  // the whole record, the deletion byte first
  std::span<const uint8_t> memo;    // its text up to the end byte, when memos are read
};

// The step that failed, its status and the file it names.
struct ScanFailure {
  StoreStep step = StoreStep::kNone;
  DbStatus status = kOk;
  std::string path;
};

class CallScan {
 public:
  static constexpr int32_t kRunRecords = 512;

  CallScan(CallStore& store, bool with_memos) : store_(store), with_memos_(with_memos) {}

  // Calls `visit` for every live call of the records the table counted at open, in
  // record order; a deleted record, or one whose first byte marks neither, is no
  // call. Stops at the first failure and answers it.
  std::optional<ScanFailure> Run(const std::function<void(const ScannedCall&)>& visit);

 private:
  std::optional<ScanFailure> ReadRunMemos();
  std::optional<ScanFailure> ReadMemoAlone(int64_t block, std::span<const uint8_t>& text);
  ScanFailure FailureOf(const StepFailure& failure) const;

  CallStore& store_;
  bool with_memos_;
  LoadedRun run_;
  std::vector<int64_t> blocks_;  // the memo block each record of the run names, 0 for none
  std::vector<uint8_t> memos_;   // the memo file's bytes from memos_first_ on
  int64_t memos_first_ = 0;
  std::vector<uint8_t> alone_;  // a memo read by itself
};
