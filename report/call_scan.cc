#include "report/call_scan.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "engine/memo_file.h"
#include "engine/memo_span.h"
#include "engine/records.h"
#include "engine/text.h"

namespace {
// A run's memos are read in one piece while they lie within this span, as memos
// stored one call after another do; the piece reaches a few blocks past the last
// memo's first, where most memos end. Others are read one by one.
constexpr int64_t kMostRunMemoBytes = 2 << 20;
constexpr int64_t kBlocksPastTheLastMemo = 8;
// A memo read by itself is read in pieces, the first of this many bytes and each next
// one twice the last, until its end byte is found: most memos end in the first.
constexpr size_t kAloneFirstBytes = 4 * 1024;
static_assert(kAloneFirstBytes % kMemoBlockSize == 0);
}  // namespace

ScanFailure CallScan::FailureOf(const StepFailure& failure) const {
  const bool memo = failure.step == StoreStep::kReadMemo;
  return {failure.step, failure.status, memo ? store_.Files().memo_path : store_.Files().table_path};
}

std::optional<ScanFailure> CallScan::ReadRun(int32_t first, int32_t count) {
  store_.LoadRun(first, count, run_);
  if (run_.failure) return FailureOf(*run_.failure);
  return with_memos_ ? ReadRunMemos() : std::nullopt;
}

std::optional<ScanFailure> CallScan::MemoOf(int32_t i, std::span<const uint8_t>& text) {
  const int64_t block = blocks_[static_cast<size_t>(i)];
  if (const auto in_piece =
          MemoTextIn(std::span<const uint8_t>(memos_).first(memos_read_), memos_first_, block, memos_read_)) {
    text = *in_piece;
    return std::nullopt;
  }
  return ReadMemoAlone(block, text);
}

std::optional<ScanFailure> CallScan::ReadRunMemos() {
  const CallCodec& codec = store_.Codec();
  blocks_.assign(static_cast<size_t>(run_.count), 0);
  memos_read_ = 0;
  int64_t first = INT64_MAX, last = 0;
  for (int32_t i = 0; i < run_.count; ++i) {
    const std::span<const uint8_t> record = run_.Record(run_.first + i);
    if (DeletedState(record[0]) != 0) continue;
    const std::span<const uint8_t> field = codec.FieldBytes(record, kMemoField);
    const std::string_view text(reinterpret_cast<const char*>(field.data()), field.size());
    int64_t block = 0;
    // A blank reference names no memo; one that is no number reads as the empty memo,
    // as the call log shows it.
    if (IsBlankMemoReference(text) || !BlockFromText(text, block)) continue;
    // Block 0 is the memo file's header: its read is refused as damage.
    if (block < 1) return FailureOf({StoreStep::kReadMemo, DbStatus(kDamagedMemo)});
    blocks_[static_cast<size_t>(i)] = block;
    first = std::min(first, block);
    last = std::max(last, block);
  }
  if (last == 0) return std::nullopt;
  const int64_t bytes = (last - first + kBlocksPastTheLastMemo) * kMemoBlockSize;
  if (bytes > kMostRunMemoBytes) return std::nullopt;
  memos_.resize(static_cast<size_t>(bytes) + kMemoPadding);
  size_t got = 0;
  const std::optional<StepFailure> failure =
      store_.LoadMemoBlocks(first, std::span<uint8_t>(memos_).first(static_cast<size_t>(bytes)), got);
  if (failure) return FailureOf(*failure);
  std::memset(memos_.data() + got, 0, kMemoPadding);
  memos_read_ = got;
  memos_first_ = first;
  return std::nullopt;
}

std::optional<ScanFailure> CallScan::ReadMemoAlone(int64_t block, std::span<const uint8_t>& text) {
  // Read on until the end byte or the end of the file: a memo of any length goes whole,
  // one past the end of the file is the empty memo.
  alone_.clear();
  for (size_t step = kAloneFirstBytes;; step *= 2) {
    const size_t before = alone_.size();
    alone_.resize(before + step);
    size_t got = 0;
    const int64_t from = block + static_cast<int64_t>(before / kMemoBlockSize);
    const std::optional<StepFailure> failure =
        store_.LoadMemoBlocks(from, std::span<uint8_t>(alone_).subspan(before), got);
    if (failure) return FailureOf(*failure);
    alone_.resize(before + got);
    const void* end = std::memchr(alone_.data() + before, kMemoEnd, got);
    if (end != nullptr || got < step) {
      const size_t length =
          end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - alone_.data()) : alone_.size();
      alone_.resize(alone_.size() + kMemoPadding, 0);
      text = std::span<const uint8_t>(alone_).first(length);
      return std::nullopt;
    }
  }
}
