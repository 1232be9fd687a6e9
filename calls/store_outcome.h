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

// The step of the call library that failed. The library names the step and holds no
// wording: the screens say each in their own words (screen/step_boxes.h), and some
// show none.
enum class StoreStep : uint8_t {
  kNone,           // no step failed
  kPutValues,      // the entry's values put into a record (also: the table not open)
  kAppendMemo,     // an append before its record is written: locks, memo, image, flushes
  kAppendRecord,   // an append's record and count written, the table flushed
  kRewriteMemo,    // a rewrite or a deletion before its record is written
  kRewriteRecord,  // a rewrite's or a deletion's record written, the table flushed
  kRecordChanged,  // refused: the record no longer holds the bytes it was loaded with
  kReReadRecord,   // the record read again before it is rewritten or deleted
  kReadRecord,     // a record read, or its lock given up by the operator
  kGetValues,      // the values taken from a record read
  kReadMemo,       // a memo read, or its lock given up by the operator
  kRefresh,        // network mode: the headers read again under both locks
  kNextBlock,      // a memo append refused for a NextBlock outside the memo file
  kLockToRead,     // a lock to read that the platform refused
  kReleaseToRead,  // the header lock a record read could not let go of
  kStoresStopped,  // a station on another machine holds no lock this one can see
};
inline constexpr int kStoreStepCount = static_cast<int>(StoreStep::kStoresStopped) + 1;

// The NextBlock a memo append refused (StoreStep::kNextBlock) and where it lies.
struct NextBlockDamage {
  std::string memo_path;
  int64_t next_block = 0;
  int64_t blocks = 0;  // the memo file's blocks, the last one perhaps in part
  bool BelowFirstBlock() const { return next_block < 1; }
  bool operator==(const NextBlockDamage&) const = default;
};

// A failed step and its status.
struct StepFailure {
  StoreStep step = StoreStep::kNone;
  DbStatus status = kOk;
  NextBlockDamage damage{};  // StoreStep::kNextBlock only: the damage found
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
  StepFailure failure;                   // kRefused and kFailed: the step that failed and its status
  std::optional<WrittenRecord> written;  // kFailed after the record was written

  static StoreOutcome Stored(int32_t rec_no) { return {kStored, rec_no, {}, std::nullopt}; }
  static StoreOutcome Refused(StepFailure failure) { return {kRefused, 0, std::move(failure), std::nullopt}; }
  static StoreOutcome Failed(StepFailure failure, std::optional<WrittenRecord> written = std::nullopt) {
    return {kFailed, 0, std::move(failure), std::move(written)};
  }
};
