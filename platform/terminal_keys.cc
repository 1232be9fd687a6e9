#include "platform/terminal_keys.h"

#include <array>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_words.h"

namespace platform {
namespace {

struct TerminalKey {
  std::string_view sequence;
  uint16_t key;
};

// What terminals send for the keys that have no character. Where several terminal
// families differ, each spelling has its own line. Keys with modifiers that are not
// listed are worked out from these by ApplyModifiers.
// A table: kept as laid out by hand.
// clang-format off
constexpr TerminalKey kTerminalKeys[] = {
    // Cursor keys: normal and application mode (xterm, vt, tmux, linux)
    {"\x1b[A", kKeyUp}, {"\x1b[B", kKeyDown}, {"\x1b[C", kKeyRight}, {"\x1b[D", kKeyLeft},
    {"\x1bOA", kKeyUp}, {"\x1bOB", kKeyDown}, {"\x1bOC", kKeyRight}, {"\x1bOD", kKeyLeft},
    // Home and End: xterm, xterm application mode, vt220/linux/tmux, rxvt
    {"\x1b[H", kKeyHome}, {"\x1b[F", kKeyEnd}, {"\x1bOH", kKeyHome}, {"\x1bOF", kKeyEnd},
    {"\x1b[1~", kKeyHome}, {"\x1b[4~", kKeyEnd}, {"\x1b[7~", kKeyHome}, {"\x1b[8~", kKeyEnd},
    // Editing keys
    {"\x1b[2~", kKeyIns}, {"\x1b[3~", kKeyDel}, {"\x1b[5~", kKeyPgUp}, {"\x1b[6~", kKeyPgDn},
    {"\x1b[Z", kKeyShiftTab},
    // F1..F4: xterm (SS3), vt220/rxvt, linux console
    {"\x1bOP", kKeyF1}, {"\x1bOQ", 0x3C00}, {"\x1bOR", 0x3D00}, {"\x1bOS", 0x3E00},
    {"\x1b[11~", kKeyF1}, {"\x1b[12~", 0x3C00}, {"\x1b[13~", 0x3D00}, {"\x1b[14~", 0x3E00},
    {"\x1b[[A", kKeyF1}, {"\x1b[[B", 0x3C00}, {"\x1b[[C", 0x3D00}, {"\x1b[[D", 0x3E00},
    // F5..F12
    {"\x1b[[E", 0x3F00}, {"\x1b[15~", 0x3F00}, {"\x1b[17~", 0x4000}, {"\x1b[18~", 0x4100},
    {"\x1b[19~", 0x4200}, {"\x1b[20~", 0x4300}, {"\x1b[21~", kKeyF10}, {"\x1b[23~", kKeyF11},
    {"\x1b[24~", kKeyF12},
    // Ctrl with cursor and editing keys: xterm and tmux, then rxvt
    {"\x1b[1;5A", kKeyCtrlUp}, {"\x1b[1;5B", kKeyCtrlDown}, {"\x1b[1;5C", kKeyCtrlRight},
    {"\x1b[1;5D", kKeyCtrlLeft}, {"\x1b[1;5H", kKeyCtrlHome}, {"\x1b[1;5F", kKeyCtrlEnd},
    {"\x1b[5;5~", kKeyCtrlPgUp}, {"\x1b[6;5~", kKeyCtrlPgDn},
    {"\x1bOa", kKeyCtrlUp}, {"\x1bOb", kKeyCtrlDown}, {"\x1bOc", kKeyCtrlRight}, {"\x1bOd", kKeyCtrlLeft},
    {"\x1b[7^", kKeyCtrlHome}, {"\x1b[8^", kKeyCtrlEnd}, {"\x1b[5^", kKeyCtrlPgUp}, {"\x1b[6^", kKeyCtrlPgDn},
    // Ctrl-Enter from extended keyboard reports (kitty protocol, xterm modifyOtherKeys)
    {"\x1b[13;5u", kKeyCtrlEnter}, {"\x1b[27;5;13~", kKeyCtrlEnter},
    // The numeric keypad in application mode, as the PC gives it with NumLock on
    {"\x1bOM", kKeyEnter}, {"\x1bOj", 0x372A}, {"\x1bOk", 0x4E2B}, {"\x1bOm", 0x4A2D},
    {"\x1bOo", 0x352F}, {"\x1bOn", 0x532E}, {"\x1bOp", 0x5230}, {"\x1bOq", 0x4F31},
    {"\x1bOr", 0x5032}, {"\x1bOs", 0x5133}, {"\x1bOt", 0x4B34}, {"\x1bOu", 0x4C35},
    {"\x1bOv", 0x4D36}, {"\x1bOw", 0x4737}, {"\x1bOx", 0x4838}, {"\x1bOy", 0x4939},
};
// clang-format on

// The Ctrl variant of a key, where the PC keyboard has one.
// A table: kept as laid out by hand.
// clang-format off
constexpr struct {
  uint16_t key, with_ctrl;
} kCtrlVariants[] = {
    {kKeyUp, kKeyCtrlUp},         {kKeyDown, kKeyCtrlDown},   {kKeyLeft, kKeyCtrlLeft},
    {kKeyRight, kKeyCtrlRight},   {kKeyHome, kKeyCtrlHome},   {kKeyEnd, kKeyCtrlEnd},
    {kKeyPgUp, kKeyCtrlPgUp},     {kKeyPgDn, kKeyCtrlPgDn},   {kKeyIns, kKeyCtrlIns},
    {kKeyDel, kKeyCtrlDel},       {kKeyEnter, kKeyCtrlEnter}, {kKeyTab, 0x9400},
    {kKeyBackspace, 0x0E7F},      {kKeyF11, 0x8900},          {kKeyF12, 0x8A00},
};
// clang-format on

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 32;  // longer runs of parameters are not keys

std::optional<uint16_t> LookUp(std::string_view sequence) {
  for (const TerminalKey& entry : kTerminalKeys) {
    if (entry.sequence == sequence) return entry.key;
  }
  return std::nullopt;
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};
Modifiers DecodeModifiers(int parameter) {
  const int bits = parameter > 0 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// Alt and Meta have no meaning in the programs: such keys are dropped rather than
// taken for the plain key.
std::optional<uint16_t> ApplyModifiers(uint16_t key, Modifiers mods) {
  if (mods.alt) return std::nullopt;
  if (mods.ctrl) {
    if (key >= kKeyF1 && key <= kKeyF10) return static_cast<uint16_t>(key - kKeyF1 + kKeyCtrlF1);
    for (const auto& variant : kCtrlVariants) {
      if (variant.key == key) return variant.with_ctrl;
    }
  }
  if (mods.shift && key == kKeyTab) return kKeyShiftTab;
  return key;
}

std::optional<TerminalInput> AsKey(std::optional<uint16_t> key) {
  if (!key) return std::nullopt;
  return TerminalInput{TerminalInput::Kind::kKey, *key};
}

// kitty reports its keys without a character (the keypad, lone modifiers) by code
// points of the Private Use Area: keys we do not know, not characters to refuse.
bool IsPrivateUse(int code) { return code >= 0xE000 && code <= 0xF8FF; }

// A key reported by its character code (CSI code;mods u, CSI 27;mods;code ~). A
// character code page 437 lacks is refused, as when it comes as UTF-8 text.
std::optional<TerminalInput> InputForCode(int code, Modifiers mods) {
  if (mods.alt) return std::nullopt;
  if (mods.ctrl && code >= 0x40 && code < 0x7F) {  // Ctrl-letter and Ctrl-[ \ ] ^ _
    return AsKey(KeyWordForCharacter(static_cast<uint8_t>(code & 0x1F)));
  }
  if (mods.ctrl && (code == ' ' || code == '2')) return AsKey(KeyWordForCharacter(0));
  if (code == 8) code = 127;  // both Backspace spellings
  if (code >= 0 && code < 128) return AsKey(ApplyModifiers(KeyWordForCharacter(static_cast<uint8_t>(code)), mods));
  if (IsPrivateUse(code)) return std::nullopt;
  const std::optional<uint8_t> ch = UnicodeToCp437(static_cast<char32_t>(code));
  if (ch) return AsKey(KeyWord(0, *ch));
  return TerminalInput{TerminalInput::Kind::kRefused, 0};
}

// The numeric parameters of a CSI sequence ("1;5" gives 1, 5); sub-parameters after
// a colon are dropped. Nothing when the sequence carries a private marker.
std::optional<std::vector<int>> Parameters(std::string_view text) {
  std::vector<int> numbers{0};
  bool in_sub_parameter = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (!in_sub_parameter && numbers.back() < 1'000'000) numbers.back() = numbers.back() * 10 + (c - '0');
    } else if (c == ';') {
      numbers.push_back(0);
      in_sub_parameter = false;
    } else if (c == ':') {
      in_sub_parameter = true;
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// CSI sequences not in the table: modified keys and extended keyboard reports.
std::optional<TerminalInput> DecodeParameterised(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[0] != '\x1b' || sequence[1] != '[') return std::nullopt;
  const char final_byte = sequence.back();
  const auto params = Parameters(sequence.substr(2, sequence.size() - 3));
  if (!params) return std::nullopt;
  const std::vector<int>& p = *params;
  const Modifiers mods = DecodeModifiers(p.size() > 1 ? p[1] : 1);
  if (final_byte == 'u') return InputForCode(p[0], mods);
  if (final_byte == '~' && p[0] == 27 && p.size() >= 3) return InputForCode(p[2], mods);
  if (final_byte == '~' || final_byte == '^') {
    const auto base = LookUp("\x1b[" + std::to_string(p[0]) + "~");
    if (!base) return std::nullopt;
    return AsKey(final_byte == '^' ? ApplyModifiers(*base, {false, false, true}) : ApplyModifiers(*base, mods));
  }
  const std::string_view cursor_finals = "ABCDHF", function_finals = "PQRS";
  std::optional<uint16_t> base;
  if (cursor_finals.find(final_byte) != std::string_view::npos) {
    base = LookUp(std::string("\x1b[") + final_byte);
  } else if (function_finals.find(final_byte) != std::string_view::npos) {
    base = LookUp(std::string("\x1bO") + final_byte);
  }
  if (!base) return std::nullopt;
  return AsKey(ApplyModifiers(*base, mods));
}

// What one complete escape sequence means: a key, a refused character, or nothing.
std::optional<TerminalInput> InputForSequence(std::string_view sequence) {
  if (auto key = LookUp(sequence)) return AsKey(key);
  return DecodeParameterised(sequence);
}

// The PC's Alt keys: letters with their scan code and character 0, digits as
// 7800h..8100h (Alt-1 .. Alt-0); Alt with other characters means nothing.
std::optional<uint16_t> AltKeyFor(uint8_t ch) {
  if (ch >= '1' && ch <= '9') return KeyWord(static_cast<uint8_t>(0x78 + ch - '1'), 0);
  if (ch == '0') return KeyWord(0x81, 0);
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch - 'A' + 'a');
  if (ch >= 'a' && ch <= 'z') return KeyWord(KeyScan(KeyWordForCharacter(ch)), 0);
  return std::nullopt;
}

}  // namespace

std::optional<uint16_t> KeyForSequence(std::string_view sequence) {
  const std::optional<TerminalInput> input = InputForSequence(sequence);
  if (!input || input->kind != TerminalInput::Kind::kKey) return std::nullopt;
  return input->key;
}

void TerminalKeyDecoder::Feed(std::string_view bytes, int64_t now_micros) {
  if (bytes.empty()) return;
  if (pending_.empty()) pending_since_ = now_micros;
  last_feed_ = now_micros;
  pending_.append(bytes);
  if (static_cast<uint8_t>(bytes.back()) == kEsc) escapes_ending_reads_.push_back(pending_.size() - 1);
}

void TerminalKeyDecoder::Take(size_t length) {
  pending_.erase(0, length);
  std::erase_if(escapes_ending_reads_, [&](size_t at) { return at < length; });
  for (size_t& at : escapes_ending_reads_) at -= length;
}

std::optional<int64_t> TerminalKeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  if (!escapes_ending_reads_.empty() && escapes_ending_reads_.front() == 0) return pending_since_;  // due now
  return pending_since_ + kEscapeTimeoutMicros;
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeEscape(std::string_view bytes) const {
  const auto complete = [&](size_t length) {
    return Step{Match::kComplete, length, InputForSequence(bytes.substr(0, length))};
  };
  if (bytes.size() < 2) return Step{Match::kIncomplete, 0, std::nullopt};
  if (bytes[1] == 'O') {  // SS3: one final byte, possibly after a modifier digit
    size_t i = 2;
    while (i < bytes.size() && i < 4 && bytes[i] >= '0' && bytes[i] <= '9') ++i;
    if (i >= bytes.size()) return Step{Match::kIncomplete, 0, std::nullopt};
    return complete(i + 1);
  }
  if (bytes[1] != '[') {
    // Alt with a character key: terminals send ESC and the character together. The PC
    // gives such keys with character 0, so a stray Alt key does not act as ESC.
    const auto ch = static_cast<uint8_t>(bytes[1]);
    if (ch > ' ' && ch < 0x7F) {
      Step step{Match::kComplete, 2, std::nullopt};
      if (auto key = AltKeyFor(ch)) step.input = TerminalInput{TerminalInput::Kind::kKey, *key};
      return step;
    }
    return Step{Match::kNone, 0, std::nullopt};  // ESC, then an ordinary key
  }
  if (bytes.size() >= 3 && bytes[2] == '[') {  // linux console F1..F5: ESC [ [ letter
    if (bytes.size() < 4) return Step{Match::kIncomplete, 0, std::nullopt};
    return complete(4);
  }
  // CSI: parameter bytes, intermediate bytes, one final byte.
  size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i >= kLongestSequence) return Step{Match::kNone, 0, std::nullopt};
  if (i >= bytes.size()) return Step{Match::kIncomplete, 0, std::nullopt};
  if (bytes[i] >= 0x40 && bytes[i] <= 0x7E) return complete(i + 1);
  return Step{Match::kNone, 0, std::nullopt};
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeUtf8(std::string_view bytes) const {
  const TerminalInput refused{TerminalInput::Kind::kRefused, 0};
  const auto lead = static_cast<uint8_t>(bytes[0]);
  size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code_point = lead & 0x07;
  } else {
    return {Match::kComplete, 1, refused};
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return Step{Match::kIncomplete, 0, std::nullopt};
    const auto next = static_cast<uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return {Match::kComplete, i, refused};  // the break starts afresh
    code_point = code_point << 6 | (next & 0x3F);
  }
  const bool overlong = (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
  const bool invalid = (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF;
  if (overlong || invalid) return {Match::kComplete, length, refused};
  const std::optional<uint8_t> ch = UnicodeToCp437(code_point);
  if (!ch) return {Match::kComplete, length, refused};
  return {Match::kComplete, length, TerminalInput{TerminalInput::Kind::kKey, KeyWord(0, *ch)}};
}

std::optional<TerminalInput> TerminalKeyDecoder::Next(int64_t now_micros) {
  while (!pending_.empty()) {
    const auto first = static_cast<uint8_t>(pending_[0]);
    const bool timed_out = now_micros - pending_since_ >= kEscapeTimeoutMicros;
    Step step;
    if (first == kEsc && !escapes_ending_reads_.empty() && escapes_ending_reads_.front() == 0) {
      step = {Match::kComplete, 1, TerminalInput{TerminalInput::Kind::kKey, kKeyEsc}};
    } else if (first == kEsc) {
      step = DecodeEscape(pending_);
      if (step.match == Match::kNone || (step.match == Match::kIncomplete && timed_out)) {
        step = {Match::kComplete, 1, TerminalInput{TerminalInput::Kind::kKey, kKeyEsc}};
      }
    } else if (first >= 0x80) {
      step = DecodeUtf8(pending_);
      if (step.match == Match::kIncomplete && timed_out) {
        step = {Match::kComplete, pending_.size(), TerminalInput{TerminalInput::Kind::kRefused, 0}};
      }
    } else {
      step = {Match::kComplete, 1, TerminalInput{TerminalInput::Kind::kKey, KeyWordForCharacter(first)}};
    }
    if (step.match == Match::kIncomplete) return std::nullopt;
    Take(step.length);
    pending_since_ = last_feed_;  // what is left gets the whole wait, counted from the latest bytes
    if (step.input) return step.input;
  }
  return std::nullopt;
}

}  // namespace platform
