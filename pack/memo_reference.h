#pragma once
// A memo reference as MEMOFLD holds it: the block number in ten characters, right
// aligned. Block numbers go as far as NextBlock's four bytes reach (2^32 - 1), beyond
// the 2^31 - 1 of a signed count, so that a memo file past 2 GiB keeps its memos.
#include <cstdint>
#include <string>
#include <string_view>

constexpr uint32_t kLastMemoBlock = UINT32_MAX;  // the largest NextBlock four bytes hold

// Blanks on either side are skipped (some writers left-align the number); the rest
// must be digits only, at most kLastMemoBlock.
bool BlockOfReference(std::string_view reference, uint32_t& block);
std::string ReferenceOfBlock(uint32_t block);
