/*
 * Measures memo texts by their first end byte and derives block counts from that.
 */
#include "calls/memo_buffer.h"

#include <algorithm>

#include "engine/memo_file.h"

int MemoTextLength(const MemoBuffer& memo, int limit) {
  // With no end byte the result is `limit` itself, which must not exceed the buffer's size.
  auto end = std::find(memo.begin(), memo.begin() + limit, kMemoEnd);
  return static_cast<int>(end - memo.begin());
}

bool MemoHeldWhole(const MemoBuffer& memo) { return MemoTextLength(memo) <= kMaxMemoText; }

MemoBuffer EmptyMemo() {
  MemoBuffer memo{};
  memo[0] = kMemoEnd;
  memo[1] = kMemoEnd;
  return memo;
}

// 511 bytes and the end byte give 1 block, 512 give 2.
int MemoBlockCount(const MemoBuffer& memo) { return MemoTextLength(memo) / kMemoBlockSize + 1; }

bool IsBlankMemoReference(std::string_view block_text) {
  return std::all_of(block_text.begin(), block_text.end(), [](char c) { return c == ' ' || c == '\0'; });
}
