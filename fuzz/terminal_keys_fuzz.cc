// Feeds arbitrary terminal bytes through the key decoder in arbitrary reads and at
// arbitrary times, and holds it to what it promises:
//  - the same bytes give the same keys in one read, byte by byte, or in any reads that
//    come within the ESC timeout of each other, as long as no read but the last ends
//    with an ESC (an ESC that ends a read is the ESC key: the reads here keep an ESC
//    with the byte after it);
//  - when the console's wait for more bytes runs out at the decoder's deadline, what
//    was pending is given up whole, and the keys are those of each stretch of bytes
//    between two such timeouts, decoded on its own;
//  - after every round of Next, whatever is pending is shorter than the longest
//    sequence, has a deadline still to come, and each key took at least one byte;
//  - a partial sequence is waited for the whole timeout from its first byte (from the
//    latest bytes once a key before it was taken), and no longer.
//
// Input layout:
//   byte 0     n, the number of read bytes that follow
//   n bytes    one per read, cycled while terminal bytes remain: bits 0-3 the read's
//              length less one, bits 4-6 the silence before it (kGaps), bit 7 a
//              console that reads the new bytes before it notices the deadline passed
//   the rest   the terminal bytes
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_words.h"
#include "platform/terminal_keys.h"

namespace {

using platform::kEscapeTimeoutMicros;
using platform::TerminalInput;
using platform::TerminalKeyDecoder;

constexpr size_t kMaxInput = 4096;
// No sequence the decoder waits for is this long: a longer run is given up at once.
constexpr size_t kLongestPending = 32;
constexpr int64_t kGaps[] = {0,
                             1,
                             1'000,
                             kEscapeTimeoutMicros - 1,
                             kEscapeTimeoutMicros,
                             kEscapeTimeoutMicros + 1,
                             2 * kEscapeTimeoutMicros,
                             1'000'000};
constexpr int64_t kForever = int64_t{1} << 40;  // long past any deadline

struct Read {
  std::string_view bytes;
  int64_t gap = 0;
  bool late = false;
};

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "terminal key decoder: %s\n", what);
  std::abort();
}

// Takes every input Next gives at `now`, then checks what is left pending.
void Drain(TerminalKeyDecoder& decoder, int64_t now, std::vector<TerminalInput>& inputs) {
  while (auto input = decoder.Next(now)) inputs.push_back(*input);
  const std::optional<int64_t> deadline = decoder.Deadline();
  Require(decoder.PendingBytes() < kLongestPending, "more pending than the longest sequence");
  Require(deadline.has_value() == (decoder.PendingBytes() > 0), "a deadline without pending bytes, or none with");
  Require(!deadline || *deadline > now, "pending bytes past their deadline were kept");
}

// What a partial sequence cut short by the timeout gives: ESC, then its other bytes
// as typed (none of them starts a sequence or a character); a character cut short is
// refused once.
std::vector<TerminalInput> GivenUp(std::string_view cut) {
  if (cut.empty()) return {};
  const auto first = static_cast<uint8_t>(cut[0]);
  Require(first == 0x1B || first >= 0x80, "a pending byte that starts neither a sequence nor a character");
  if (first >= 0x80) return {TerminalInput{TerminalInput::Kind::kRefused, 0}};
  std::vector<TerminalInput> given_up = {{TerminalInput::Kind::kKey, platform::kKeyEsc}};
  for (char c : cut.substr(1)) {
    given_up.push_back({TerminalInput::Kind::kKey, platform::KeyWordForCharacter(static_cast<uint8_t>(c))});
  }
  return given_up;
}

std::vector<TerminalInput> DecodeWhole(std::string_view bytes) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed(bytes, 0);
  Drain(decoder, 0, inputs);
  Drain(decoder, kForever, inputs);
  Require(decoder.PendingBytes() == 0, "bytes left after the timeout");
  Require(inputs.size() <= bytes.size(), "more inputs than bytes");
  return inputs;
}

// How long a read starting at `at` is when it would be `length` bytes: an ESC that is
// not the last byte of all keeps the byte after it in its read.
size_t KeepingEscWithItsNext(std::string_view bytes, size_t at, size_t length) {
  while (at + length < bytes.size() && static_cast<uint8_t>(bytes[at + length - 1]) == 0x1B) ++length;
  return length;
}

std::vector<TerminalInput> DecodeByteByByte(std::string_view bytes) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = KeepingEscWithItsNext(bytes, i, 1);
    decoder.Feed(bytes.substr(i, length), 0);
    Drain(decoder, 0, inputs);
    i += length;
  }
  Drain(decoder, kForever, inputs);
  return inputs;
}

// The reads one microsecond apart: all within the timeout.
std::vector<TerminalInput> DecodeReadsTogether(const std::vector<Read>& reads) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  int64_t now = 0;
  for (const Read& read : reads) {
    decoder.Feed(read.bytes, now);
    Drain(decoder, now, inputs);
    ++now;
  }
  Drain(decoder, kForever, inputs);
  return inputs;
}

// The reads with their silences, as the console takes them: it waits for input until
// the decoder's deadline, and then asks for keys at that time. Answers whether each
// stretch between two timeouts decoded as it does on its own; a late console merges
// stretches, so it is held to the other promises only.
void DecodeReadsInTime(const std::vector<Read>& reads) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  std::vector<TerminalInput> expected;
  std::string stretch;
  bool merged = false;
  std::vector<int64_t> arrivals;  // when each byte came
  // A partial sequence is waited for the whole timeout from its first byte, or from
  // the latest bytes once a key before it was taken; never longer than from those.
  const auto check_deadline = [&] {
    const size_t pending = decoder.PendingBytes();
    if (pending == 0) return;
    const int64_t deadline = *decoder.Deadline();
    Require(deadline >= arrivals[arrivals.size() - pending] + kEscapeTimeoutMicros,
            "a partial sequence given less than the whole timeout");
    Require(deadline <= arrivals.back() + kEscapeTimeoutMicros, "a partial sequence waited for too long");
  };
  const auto time_out = [&](int64_t at) {
    const std::string cut(std::string_view(stretch).substr(stretch.size() - decoder.PendingBytes()));
    const size_t before = inputs.size();
    Drain(decoder, at, inputs);
    Require(decoder.PendingBytes() == 0, "bytes kept past their deadline");
    const std::vector<TerminalInput> given_up(inputs.begin() + static_cast<std::ptrdiff_t>(before), inputs.end());
    Require(given_up == GivenUp(cut),
            "a partial sequence given up as something else than ESC and its bytes, or one refusal");
    const std::vector<TerminalInput> alone = DecodeWhole(stretch);
    expected.insert(expected.end(), alone.begin(), alone.end());
    stretch.clear();
  };
  int64_t now = 0;
  for (const Read& read : reads) {
    now += read.gap;
    const std::optional<int64_t> deadline = decoder.Deadline();
    if (deadline && *deadline <= now) {
      if (read.late) {
        merged = true;
      } else {
        time_out(*deadline);
      }
    }
    decoder.Feed(read.bytes, now);
    stretch.append(read.bytes);
    arrivals.insert(arrivals.end(), read.bytes.size(), now);
    Drain(decoder, now, inputs);
    check_deadline();
  }
  time_out(decoder.Deadline().value_or(now));
  if (!merged) Require(inputs == expected, "keys differ from those of each stretch between timeouts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  const std::span<const uint8_t> input(data, size);
  const size_t read_count = std::min<size_t>(input[0], size - 1);
  const std::span<const uint8_t> read_bytes = input.subspan(1, read_count);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1 + read_count, size - 1 - read_count);

  std::vector<Read> reads;
  if (read_bytes.empty()) {
    reads.push_back({bytes});
  } else {
    for (size_t at = 0, n = 0; at < bytes.size(); ++n) {
      const uint8_t control = read_bytes[n % read_bytes.size()];
      const size_t length = KeepingEscWithItsNext(bytes, at, std::min<size_t>((control & 0x0F) + 1, bytes.size() - at));
      reads.push_back({bytes.substr(at, length), kGaps[(control >> 4) & 7], (control & 0x80) != 0});
      at += length;
    }
  }

  const std::vector<TerminalInput> whole = DecodeWhole(bytes);
  Require(DecodeByteByByte(bytes) == whole, "byte by byte differs from one read");
  Require(DecodeReadsTogether(reads) == whole, "reads within the timeout differ from one read");
  DecodeReadsInTime(reads);

  // The sequence table's lookup on its own, for any run of bytes after an ESC.
  (void)platform::KeyForSequence(bytes.substr(0, 40));
  (void)platform::KeyForSequence("\x1b[" + std::string(bytes.substr(0, 40)));
  return 0;
}
