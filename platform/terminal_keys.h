#pragma once
// Decodes the bytes a terminal sends into BIOS key words: the escape sequences of
// xterm, vt, linux console, rxvt and tmux for cursor, editing and function keys;
// the extended keyboard reports (CSI code;mods u and CSI 27;mods;code ~) that tell
// Ctrl-Enter apart; control characters; and UTF-8 text taken as code page 437.
// Pure: the caller feeds bytes with the time they arrived and asks for keys.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A terminal sends a key's whole sequence in one write, so an ESC that ends a read
// is the ESC key, taken at once. Once a sequence has begun beyond its ESC, the rest
// is waited for this long before the bytes are given up as typed.
constexpr int64_t kEscapeTimeoutMicros = 50'000;

struct TerminalInput {
  enum class Kind {
    kKey,      // `key` holds the key word
    kRefused,  // a character code page 437 lacks, or broken UTF-8: ring the bell
  };
  Kind kind = Kind::kKey;
  uint16_t key = 0;
  bool operator==(const TerminalInput&) const = default;
};

class TerminalKeyDecoder {
 public:
  // One read's bytes. An ESC that is the read's last byte is the ESC key.
  void Feed(std::string_view bytes, int64_t now_micros);
  // The next complete input. A pending partial sequence is given up at
  // `now_micros` when it is older than the ESC timeout (ESC, then its other bytes).
  std::optional<TerminalInput> Next(int64_t now_micros);
  // When a pending partial sequence times out, or nothing when none is pending.
  std::optional<int64_t> Deadline() const;
  // How many bytes wait for the rest of their sequence or character.
  size_t PendingBytes() const { return pending_.size(); }

 private:
  enum class Match { kComplete, kIncomplete, kNone };
  struct Step {
    Match match = Match::kNone;
    size_t length = 0;                   // bytes taken when complete
    std::optional<TerminalInput> input;  // nothing for sequences we ignore
  };
  Step DecodeEscape(std::string_view bytes) const;
  Step DecodeUtf8(std::string_view bytes) const;

  void Take(size_t length);

  std::string pending_;
  // Where in pending_ an ESC ended its read, front first: each is the ESC key.
  std::vector<size_t> escapes_ending_reads_;
  int64_t pending_since_ = 0;  // when the first pending byte arrived
  int64_t last_feed_ = 0;      // when the latest bytes arrived
};

// The key word for one terminal escape sequence, for tests and the table's users;
// nothing when the sequence is not a key we know.
std::optional<uint16_t> KeyForSequence(std::string_view sequence);

}  // namespace platform
