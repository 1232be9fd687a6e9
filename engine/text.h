#pragma once
// The engine's small text functions: names, trimming, block numbers as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

size_t NulLength(std::string_view bytes);  // bytes before the first NUL, at most 1000
std::string UpperName(std::string_view name);
int32_t MinLong(int32_t a, int32_t b);

// Modes: T/t strip trailing blanks and NULs, L/l leading blanks, E/e every blank.
std::string TrimText(std::string_view text, char mode);
std::string StripTrailing(std::string_view text);
// The block number as 10 right-aligned digits, and back (blanks on either side skipped).
std::string BlockTextOf(int64_t block);
// Up to kLastMemoBlock (2^32 - 1), the highest block NextBlock can name.
bool BlockFromText(std::string_view block_text, int64_t& block);
// The same, for callers that keep block numbers in 32 bits: up to 2^31 - 1.
bool BlockFromText(std::string_view block_text, int32_t& block);
