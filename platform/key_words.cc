#include "platform/key_words.h"

#include <array>

namespace platform {
namespace {

// Scan codes of the US layout, indexed by ASCII code 0..127 (0 where no key gives it).
constexpr std::array<uint8_t, 128> kScanOfAscii = [] {
  std::array<uint8_t, 128> scan{};
  struct Row {
    const char* keys;     // characters of one row of keys, unshifted
    const char* shifted;  // the same keys with Shift
    uint8_t first_scan;
  };
  constexpr Row kRows[] = {
      {"1234567890-=", "!@#$%^&*()_+", 0x02},
      {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
  };
  for (const Row& row : kRows) {
    for (int i = 0; row.keys[i] != 0; ++i) {
      scan[static_cast<uint8_t>(row.keys[i])] = static_cast<uint8_t>(row.first_scan + i);
      scan[static_cast<uint8_t>(row.shifted[i])] = static_cast<uint8_t>(row.first_scan + i);
    }
  }
  scan[' '] = 0x39;
  return scan;
}();

// Control characters 0..31 as the keys that produce them on a PC.
constexpr std::array<uint16_t, 32> kControlKeys = [] {
  std::array<uint16_t, 32> keys{};
  keys[0] = 0x0300;                   // Ctrl-@ (Ctrl-2)
  for (int ch = 1; ch <= 26; ++ch) {  // Ctrl-A .. Ctrl-Z: the letter's scan code
    keys[ch] = KeyWord(kScanOfAscii['a' + ch - 1], static_cast<uint8_t>(ch));
  }
  keys[8] = kKeyBackspace;
  keys[9] = kKeyTab;
  keys[10] = kKeyCtrlEnter;
  keys[13] = kKeyEnter;
  keys[27] = kKeyEsc;
  keys[28] = 0x2B1C;  // Ctrl-Backslash
  keys[29] = 0x1B1D;  // Ctrl-]
  keys[30] = 0x071E;  // Ctrl-^ (Ctrl-6)
  keys[31] = 0x0C1F;  // Ctrl-_ (Ctrl-minus)
  return keys;
}();

}  // namespace

uint16_t KeyWordForCharacter(uint8_t ch) {
  if (ch < 32) return kControlKeys[ch];
  if (ch == 127) return kKeyBackspace;
  if (ch > 127) return ch;
  return KeyWord(kScanOfAscii[ch], ch);
}

}  // namespace platform
