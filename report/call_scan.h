#pragma once
// The report's read of the call files, as a station reads them: the table a run of
// records at a time through the record store, each run under the header lock (in
// network mode), and with memos the memos of a run in one piece under the memo-file
// lock. No lock is held between runs, and nothing is written.
#include <cstdint>
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calls/call_store.h"
#include "report/csv_text.h"

// One live call, looked at in place in its run.
struct ScannedCall {
  int32_t rec_no = 0;
  std::span<const uint8_t> record;  // the whole record, the deletion byte first
  bool bytes_follow = false;        // kValuePadding bytes after it may be read: the run goes on
  std::span<const uint8_t> memo;    // its text up to the end byte, when memos are read, and
                                    // kMemoPadding bytes after it that may be read
};

inline constexpr size_t kMemoPadding = 16;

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

  // Calls `visit(const ScannedCall&)` for every live call of the records the table
  // counted at open, in record order; a deleted record, or one whose first byte marks
  // neither, is no call. Stops at the first failure and answers it. (In the header: the
  // visit of a million calls is inlined into the loop.)
  template <typename Visit>
  std::optional<ScanFailure> Run(Visit&& visit) {
    const int32_t count = store_.RecordCount();
    for (int32_t first = 1; first <= count; first += kRunRecords) {
      if (auto failure = ReadRun(first, std::min(kRunRecords, count - first + 1))) return failure;
      const size_t length = run_.record_length;
      for (int32_t i = 0; i < run_.count; ++i) {
        const size_t end = static_cast<size_t>(i + 1) * length;
        ScannedCall call{run_.first + i,
                         std::span<const uint8_t>(run_.bytes).subspan(end - length, length),
                         end + kValuePadding <= run_.bytes.size(),
                         {}};
        if (call.record[0] != kLiveMark) continue;
        if (with_memos_ && blocks_[static_cast<size_t>(i)] > 0) {
          if (auto failure = MemoOf(i, call.memo)) return failure;
        }
        visit(call);
      }
    }
    return std::nullopt;
  }

  // The same a run at a time, for a scan without memos: `visit_run(records, length)`
  // is given the run's records as they lie, deleted ones among them.
  template <typename VisitRun>
  std::optional<ScanFailure> RunByRuns(VisitRun&& visit_run) {
    const int32_t count = store_.RecordCount();
    for (int32_t first = 1; first <= count; first += kRunRecords) {
      if (auto failure = ReadRun(first, std::min(kRunRecords, count - first + 1))) return failure;
      visit_run(std::span<const uint8_t>(run_.bytes).first(static_cast<size_t>(run_.count) * run_.record_length),
                run_.record_length);
    }
    return std::nullopt;
  }

  static constexpr uint8_t kLiveMark = ' ';  // the deletion byte of a live record

 private:
  // Records first .. first + count - 1, with their memos when the scan reads memos.
  std::optional<ScanFailure> ReadRun(int32_t first, int32_t count);
  // The memo of the run's i-th record.
  std::optional<ScanFailure> MemoOf(int32_t i, std::span<const uint8_t>& text);
  std::optional<ScanFailure> ReadRunMemos();
  std::optional<ScanFailure> ReadMemoAlone(int64_t block, std::span<const uint8_t>& text);
  ScanFailure FailureOf(const StepFailure& failure) const;

  CallStore& store_;
  bool with_memos_;
  LoadedRun run_;
  std::vector<int64_t> blocks_;  // the memo block each record of the run names, 0 for none
  std::vector<uint8_t> memos_;   // the memo file's bytes from memos_first_ on, then the padding
  size_t memos_read_ = 0;        // how many of them the file held
  int64_t memos_first_ = 0;
  std::vector<uint8_t> alone_;  // a memo read by itself
};
