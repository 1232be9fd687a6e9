#pragma once
// The program commands that end a form field (bound to keys at start-up) and the memo
// editor's save command.
#include <cstdint>

constexpr uint8_t kCommandUp = 20;
constexpr uint8_t kCommandDown = 21;
constexpr uint8_t kCommandHome = 22;
constexpr uint8_t kCommandEnd = 23;
constexpr uint8_t kCommandSave = 24;      // Ctrl-Enter
constexpr uint8_t kCommandAbort = 25;     // Ctrl-T
constexpr uint8_t kCommandMemo = 26;      // Ctrl-P
constexpr uint8_t kCommandPrint = 27;     // Ctrl-O
constexpr uint8_t kMemoSaveCommand = 35;  // Ctrl-Enter in the memo editor ("#")
