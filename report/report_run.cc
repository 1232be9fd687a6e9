/*
 * Carries one report from the opened call files to the exit status. RunReport opens the store
 * through an environment that refuses changes, then scans the calls once, either writing each
 * selected call as a row or feeding a SummaryBuilder whose sums are laid out afterwards. Both ways
 * share one ReportOutput, whose Finish has the last word on success. Failures leave through Refuse
 * with status 1; Note speaks only after the output has been written out.
 */
#include "report/report_run.h"

#include "calls/call_store.h"
#include "calls/failure_cause.h"
#include "platform/files.h"
#include "report/call_rows.h"
#include "report/call_scan.h"
#include "report/call_summary.h"
#include "report/report_output.h"
#include "report/summary_table.h"

namespace {

constexpr const char* kProgram = "d3report";
constexpr std::string_view kNoCallTableText = "not a call table: a field of the calls is missing or too long";

// The report never writes: every operation that would change a file is refused before
// it reaches the file (a torn record the stores would mend at open stays as it is).
const platform::FileEnv& ReadOnlyEnv() {
  // The store is given this object's address, so it is a static that outlives the call. The answer
  // depends on the operation alone, whatever the path.
  static const platform::FileEnv kEnv{[](platform::FileOp op, const std::string&) -> platform::IoStatus {
                                        switch (op) {
                                          case platform::FileOp::kCreate:
                                          case platform::FileOp::kWrite:
                                          case platform::FileOp::kTruncate:
                                          case platform::FileOp::kRename:
                                          case platform::FileOp::kDelete:
                                          case platform::FileOp::kChmod:
                                          case platform::FileOp::kChown: return platform::IoStatus(5);
                                          // Anything not listed passes, so an operation added to
                                          // FileOp that changes files needs a case of its own
                                          // above.
                                          default: return platform::IoStatus(0);
                                        }
                                      },
                                      {}};
  return kEnv;
}

std::string InDirectory(const std::string& directory, const char* name) {
  // back() below needs a non-empty string, and a bare name is what opens in the current directory.
  if (directory.empty()) return name;
  return directory + (directory.back() == '/' ? "" : "/") + name;
}

int Refuse(const ReportStreams& streams, const std::string& file, const std::string& reason) {
  std::fprintf(streams.err, "%s: %s: %s\n", kProgram, file.c_str(), reason.c_str());
  return 1;
}

void Note(const ReportStreams& streams, int64_t calls, const char* what) {
  if (calls == 0) return;
  std::fprintf(streams.err, "%s: note: %lld call%s %s\n", kProgram, static_cast<long long>(calls),
               calls == 1 ? "" : "s", what);
}

}  // namespace

int RunReport(const ReportOptions& options, const std::string& directory, const ReportStreams& streams) {
  CallFiles files{InDirectory(directory, "D3.DBF"), InDirectory(directory, "D3.DBT"), true};
  files.read_only = true;
  CallStore store(std::move(files), &ReadOnlyEnv());
  const DbStatus open_status = store.Open();
  if (open_status != kOk) {
    const FailureCause cause = CauseOf(open_status, store.FailedPath());
    return Refuse(streams, cause.file, cause.reason);
  }
  if (!store.Codec().DecodesEveryRecord()) {
    (void)store.Close();
    // The local files was moved into the store, so the path is read back from there.
    return Refuse(streams, store.Files().table_path, std::string(kNoCallTableText));
  }

  ReportOutput output(streams.out);
  CallScan scan(store, options.calls);
  std::optional<ScanFailure> failure;
  int64_t untimed = 0, undated = 0;
  if (options.calls) {
    CallSelection selection(store.Codec(), options.filter);
    CallRows rows(store.Codec());
    output.Append(CallRowsHeader());
    failure = scan.Run([&](const ScannedCall& call) {
      CallTimes times;
      // Tested before the count below, so untimed speaks only of calls that were also written.
      if (selection.Select(call.record, times) != FilterAnswer::kCounted) return;
      if (times.elapsed_minutes < 0) ++untimed;
      rows.Append(output, call.record, call.bytes_follow, call.memo);
    });
    undated = selection.UndatedLeftOut();
  } else {
    SummaryBuilder builder(store.Codec(), options.by, options.filter);
    failure = scan.RunByRuns([&](std::span<const uint8_t> records, size_t length) { builder.AddRun(records, length); });
    // After a failed scan no sums are printed, since a partial total would look like a complete
    // one; the rows of --calls, by contrast, are already in the output.
    if (!failure) {
      const Summary summary = builder.Finish();
      if (options.csv) {
        PutSummaryCsv(output, summary);
      } else {
        PutSummaryText(output, summary, streams.terminal);
      }
      // With 120 calls counted and 117 of them timed, the note speaks of 3.
      untimed = summary.total.calls - summary.total.timed_calls;
      undated = summary.undated_left_out;
    }
  }
  (void)store.Close();
  if (failure) {
    output.Flush();  // what was read before the damage, for what it is worth
    const FailureCause cause = CauseOf(failure->status, failure->path);
    return Refuse(streams, cause.file, cause.reason);
  }
  // A full disk may show up only when the last piece is flushed, so the exit status and the notes
  // wait for Finish.
  if (!output.Finish()) return Refuse(streams, "standard output", platform::SystemReason(output.ErrorNumber()));
  Note(streams, untimed, "with an ET that cannot be read: counted, their time left out");
  Note(streams, undated, "with a start date that cannot be read: left out of the date range");
  return 0;
}
