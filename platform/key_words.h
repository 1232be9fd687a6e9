#pragma once
// BIOS key words, the vocabulary in which every console delivers keys: scan code in
// the high byte, character in the low byte (0 for extended keys). The toolkit's
// key_codes.h gives the same names to the programs.
#include <cstdint>

namespace platform {

constexpr uint16_t kKeyEnter = 0x1C0D;
constexpr uint16_t kKeyCtrlEnter = 0x1C0A;  // also a line feed (Ctrl-J)
constexpr uint16_t kKeyEsc = 0x011B;
constexpr uint16_t kKeyBackspace = 0x0E08;
constexpr uint16_t kKeyTab = 0x0F09;
constexpr uint16_t kKeyShiftTab = 0x0F00;
constexpr uint16_t kKeyUp = 0x4800;
constexpr uint16_t kKeyDown = 0x5000;
constexpr uint16_t kKeyLeft = 0x4B00;
constexpr uint16_t kKeyRight = 0x4D00;
constexpr uint16_t kKeyHome = 0x4700;
constexpr uint16_t kKeyEnd = 0x4F00;
constexpr uint16_t kKeyPgUp = 0x4900;
constexpr uint16_t kKeyPgDn = 0x5100;
constexpr uint16_t kKeyIns = 0x5200;
constexpr uint16_t kKeyDel = 0x5300;
constexpr uint16_t kKeyCtrlUp = 0x8D00;
constexpr uint16_t kKeyCtrlDown = 0x9100;
constexpr uint16_t kKeyCtrlLeft = 0x7300;
constexpr uint16_t kKeyCtrlRight = 0x7400;
constexpr uint16_t kKeyCtrlHome = 0x7700;
constexpr uint16_t kKeyCtrlEnd = 0x7500;
constexpr uint16_t kKeyCtrlPgUp = 0x8400;
constexpr uint16_t kKeyCtrlPgDn = 0x7600;
constexpr uint16_t kKeyCtrlIns = 0x9200;
constexpr uint16_t kKeyCtrlDel = 0x9300;
constexpr uint16_t kKeyF1 = 0x3B00;  // F1..F10 are 3B00h..4400h
constexpr uint16_t kKeyF10 = 0x4400;
constexpr uint16_t kKeyF11 = 0x8500;
constexpr uint16_t kKeyF12 = 0x8600;
constexpr uint16_t kKeyCtrlF1 = 0x5E00;  // Ctrl-F1..Ctrl-F10 are 5E00h..6700h
constexpr uint16_t kKeyCtrlO = 0x180F;
constexpr uint16_t kKeyCtrlP = 0x1910;
constexpr uint16_t kKeyCtrlT = 0x1414;
constexpr uint16_t kKeyCtrlY = 0x1519;

constexpr uint8_t KeyChar(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr uint8_t KeyScan(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
constexpr uint16_t KeyWord(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// The key word a PC keyboard gives for a character typed as such: printable ASCII
// with the scan code of its key on the US layout, control characters as the Ctrl
// keys that make them (Ctrl-letters carry the letter's scan code), byte 127 as
// Backspace, and code-page-437 characters above 127 with scan code 0 (as typed on
// the numeric keypad with Alt).
uint16_t KeyWordForCharacter(uint8_t ch);

}  // namespace platform
