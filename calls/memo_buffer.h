#pragma once
// One memo text in memory, the text running to its first byte 26. The buffer holds a
// text of up to 64 KB (CR LFs counted) and its two bytes 26. A stored memo longer than
// that is held in part only: its first bytes, and no end byte before the 64 KB are
// past. Such a memo is shown, never written from the buffer: a store keeps the blocks
// the record names.
#include <array>
#include <cstdint>
#include <string_view>

constexpr int kMaxMemoText = 64 * 1024;
constexpr int kMemoBufferSize = kMaxMemoText + 2;
using MemoBuffer = std::array<uint8_t, kMemoBufferSize>;

// Bytes before the first byte 26, at most `limit`.
int MemoTextLength(const MemoBuffer& memo, int limit = kMemoBufferSize);
// Whether the buffer holds the memo's whole text: its end comes within kMaxMemoText
// bytes. A memo read cut short at the buffer's end does not.
bool MemoHeldWhole(const MemoBuffer& memo);
// The empty memo: two bytes 26.
MemoBuffer EmptyMemo();
// The 512-byte blocks the text and its end byte fill in the memo file.
int MemoBlockCount(const MemoBuffer& memo);
// A memo reference of blanks (or NULs) only: dBase tools write it for a record
// without a memo. It names no memo; one that is not a number is damage.
bool IsBlankMemoReference(std::string_view block_text);
