#pragma once
// One memo text in memory: 4096 bytes, the text running to its first byte 26. A text
// holds at most 4094 bytes, so that the text and two bytes 26 always fit.
#include <array>
#include <cstdint>
#include <string_view>

constexpr int kMemoBufferSize = 4096;
constexpr int kMaxMemoText = kMemoBufferSize - 2;
using MemoBuffer = std::array<uint8_t, kMemoBufferSize>;

// Bytes before the first byte 26, at most `limit`.
int MemoTextLength(const MemoBuffer& memo, int limit = kMemoBufferSize);
// The empty memo: two bytes 26.
MemoBuffer EmptyMemo();
// The 512-byte blocks the text and its end byte fill in the memo file.
int MemoBlockCount(const MemoBuffer& memo);
// A memo reference of blanks (or NULs) only: dBase tools write it for a record
// without a memo. It names no memo; one that is not a number is damage.
bool IsBlankMemoReference(std::string_view block_text);
