#pragma once
// Where the call list takes its rows: the table in record order (browse), or the calls a
// find matched, newest first. Each row has a key that orders the rows of its source;
// a source hands out a few rows at a time, read as a page needs them, never all of them.
// Deleted calls are no rows; with `open_only` neither are the calls whose Ok? is YES.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "callog/form/call_form.h"
#include "callog/screens/call_list_line.h"
#include "calls/call_store.h"

// A call on the list: its line drawn once when it is read, and its whole problem.
struct ListRow {
  int64_t key = 0;  // its place in the source's order
  int32_t rec_no = 0;
  std::string line;
  std::string problem;
};
// The row of record `rec_no` at `key` from its values.
ListRow RowOf(int64_t key, int32_t rec_no, const ListedValue& value);

class CallListSource {
 public:
  virtual ~CallListSource() = default;
  // Up to `count` rows after `from` (direction +1) or before it (-1) into `out`, nearest
  // first; with no `from`, from the first row (+1) or the last (-1). Fewer at the
  // source's end, or when a long scan was stopped.
  virtual void Collect(std::optional<int64_t> from, int direction, int count, std::vector<ListRow>& out) = 0;
  // A read that failed during the last Collect, for its box.
  virtual std::optional<StepFailure> TakeFailure() = 0;
  void ShowOpenOnly(bool open_only) { open_only_ = open_only; }
  bool OpenOnly() const { return open_only_; }

 protected:
  // A row of the list: a live call, open when only open calls are listed.
  bool Listed(const LoadedCall& call) const { return call.Live() && !(open_only_ && IsClosedCall(call.values)); }

  bool open_only_ = false;
};

// Asked now and then during a long scan with the record it has reached: false stops it.
using ScanProgress = std::function<bool(int32_t rec_no)>;

// The table's live calls by record number; a row's key is its record number. The
// records are read in runs through the store (in network mode under the header lock,
// let go of after each run), the first run no longer than the rows asked for need, the
// next ones longer while few of their records are rows.
class TableListSource final : public CallListSource {
 public:
  TableListSource(CallStore& store, ScanProgress progress) : store_(store), progress_(std::move(progress)) {}
  void Collect(std::optional<int64_t> from, int direction, int count, std::vector<ListRow>& out) override;
  std::optional<StepFailure> TakeFailure() override;

 private:
  // Records from `at` on, in `direction`, one by one: for a table whose records
  // cannot be looked at in place.
  void CollectOneByOne(int64_t at, int direction, int count, std::vector<ListRow>& out);

  CallStore& store_;
  ScanProgress progress_;
  LoadedRun run_;
  LoadedCall call_;
  std::optional<StepFailure> failure_;
};

// The calls a find matched, `rec_nos` newest first; a row's key is its place there.
// Each call is loaded anew when a page shows it: one deleted since is left out.
class FoundListSource final : public CallListSource {
 public:
  FoundListSource(CallStore& store, std::vector<int32_t> rec_nos, ScanProgress progress)
      : store_(store), rec_nos_(std::move(rec_nos)), progress_(std::move(progress)) {}
  void Collect(std::optional<int64_t> from, int direction, int count, std::vector<ListRow>& out) override;
  std::optional<StepFailure> TakeFailure() override;
  // The place of `rec_no` among the calls found, or of the nearest older one.
  int64_t KeyOf(int32_t rec_no) const;

 private:
  CallStore& store_;
  std::vector<int32_t> rec_nos_;
  ScanProgress progress_;
  LoadedCall call_;
  std::optional<StepFailure> failure_;
};
