#pragma once
// What the record store answers: a loaded call, a memo read, a store's outcome. The
// store draws nothing; the screens show these after it returned, with no lock held.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call_record.h"
#include "engine/records.h"
#include "engine/status.h"

// A failed step: its status and the text of its error box. An empty text means the
// failure shows no box (a lock the store could not take to read).
struct StepFailure {
  DbStatus status = kOk;
  std::string_view text;
  bool ShowsBox() const { return !text.empty(); }
};

struct LoadedCall {
  int16_t state = -1;  // 0 live, 1 deleted, -1 neither (also when the read failed)
  bool read = false;   // the record was read and is live: its counters are shown
  int32_t rec_no = 0;
  int32_t record_count = 0;  // the table's count in its header when it was read
  RecordBuffer bytes;        // the record as read
  CallRecord values;         // at full field width, trailing blanks kept
  std::optional<StepFailure> failure;
  bool Live() const { return read && !failure; }
};

// Consecutive records read in one step, their bytes only: find reads the table so.
struct LoadedRun {
  int32_t first = 0;
  int32_t count = 0;
  int32_t record_count = 0;  // the table's count in its header when they were read
  size_t record_length = 0;
  std::vector<uint8_t> bytes;  // records first .. first + count - 1
  std::optional<StepFailure> failure;
  // Record rec_no, first <= rec_no < first + count, of a run read without failure.
  std::span<const uint8_t> Record(int32_t rec_no) const {
    return std::span<const uint8_t>(bytes).subspan(static_cast<size_t>(rec_no - first) * record_length, record_length);
  }
};

// A record that a failed store had already written: storing the entry again must
// rewrite it, not append another.
struct WrittenRecord {
  int32_t rec_no = 0;
  RecordBuffer bytes;
  std::string memo_reference;
};

struct StoreOutcome {
  enum Kind { kStored, kRefused, kFailed };
  Kind kind = kFailed;
  int32_t rec_no = 0;                    // the record stored (kStored)
  StepFailure failure;                   // kRefused and kFailed: the status and the box's text
  std::optional<WrittenRecord> written;  // kFailed after the record was written

  static StoreOutcome Stored(int32_t rec_no) { return {kStored, rec_no, {}, std::nullopt}; }
  static StoreOutcome Refused(StepFailure failure) { return {kRefused, 0, failure, std::nullopt}; }
  static StoreOutcome Failed(StepFailure failure, std::optional<WrittenRecord> written = std::nullopt) {
    return {kFailed, 0, failure, std::move(written)};
  }
};
