#pragma once
// BIOS key words: scan code in the high byte, character in the low byte (0 for
// extended keys). The consoles deliver them; the names are defined once, with the
// platform's key words.
#include <cstdint>

#include "platform/key_words.h"

using platform::KeyChar;
using platform::KeyScan;
using platform::kKeyBackspace;
using platform::kKeyCtrlEnd;
using platform::kKeyCtrlEnter;  // also a line feed (Ctrl-J)
using platform::kKeyCtrlHome;
using platform::kKeyCtrlLeft;
using platform::kKeyCtrlO;
using platform::kKeyCtrlP;
using platform::kKeyCtrlPgDn;
using platform::kKeyCtrlPgUp;
using platform::kKeyCtrlRight;
using platform::kKeyCtrlT;
using platform::kKeyCtrlY;
using platform::kKeyDel;
using platform::kKeyDown;
using platform::kKeyEnd;
using platform::kKeyEnter;
using platform::kKeyEsc;
using platform::kKeyF1;  // F1..F10 are 3B00h..4400h
using platform::kKeyF10;
using platform::kKeyHome;
using platform::kKeyIns;
using platform::kKeyLeft;
using platform::kKeyPgDn;
using platform::kKeyPgUp;
using platform::kKeyRight;
using platform::kKeyTab;
using platform::kKeyUp;
