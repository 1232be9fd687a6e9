#pragma once
// String services over code-page-437 byte strings.
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/code_page_capitals.h"

// a-z to A-Z, the accented small letters of code page 437 to their capitals or, where
// the code page has none, to the plain capital (é to É, â to A, ñ to Ñ).
inline uint8_t UpCaseChar(uint8_t ch) { return kCodePageCapitals[ch]; }
std::string UpperCase(std::string_view text);
std::string TrimRight(std::string_view text);                     // drops trailing codes up to 32
std::string PadLeft(std::string_view text, char pad, int width);  // a longer text stays whole
std::string NumberText(int64_t value);
int CompareBlocks(const void* a, const void* b, size_t length);        // -1, 0, 1 (bytes unsigned)
int FindInBuffer(std::string_view haystack, std::string_view needle);  // 0-based or -1; "" is at 0
