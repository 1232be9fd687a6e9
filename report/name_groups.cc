#include "report/name_groups.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kWord = 8;
constexpr size_t kFirstSlots = 1024;  // a power of two
// Grown past three quarters full: with the keys inline, a probe's next slot is mostly
// in the same or the next cache line.
constexpr size_t kMostUsedOfFour = 3;
// Up to this size the table is looked up in at once; past it a call waits for its slot.
constexpr size_t kCachedSlotBytes = 256 * 1024;
constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
constexpr uint64_t kHighBits = 0x8080808080808080;
constexpr uint64_t kBlanks = 0x2020202020202020;

uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32) | 1; }

// The high bit of each byte of `word` that is not 0.
uint64_t NonZeroBytes(uint64_t word) { return (((word & kLowBits) + kLowBits) | word) & kHighBits; }

// The low `bytes` bytes of a word kept (a little-endian word: the first bytes).
uint64_t FirstBytesMask(size_t bytes) { return bytes >= kWord ? ~uint64_t{0} : (uint64_t{1} << (bytes * 8)) - 1; }
// The key of the `width` bytes at `name` into `words` words (kWords of them, 0: any
// number), trimmed and zero-padded; answers its hash.
template <size_t kWords>
uint64_t KeyOfWords(const uint8_t* name, size_t width, size_t words, uint64_t* key, uint32_t& length) {
  if constexpr (kWords != 0) words = kWords;
  // Each byte neither a blank nor a NUL marks the name as going on to it.
  size_t last_word = 0;
  uint64_t last_marks = 0;
  for (size_t i = 0; i < words; ++i) {
    uint64_t word = 0;
    std::memcpy(&word, name + i * kWord, kWord);
    word &= FirstBytesMask(width - i * kWord);
    key[i] = word;
    const uint64_t marks = NonZeroBytes(word) & NonZeroBytes(word ^ kBlanks);
    if (marks != 0) last_word = i, last_marks = marks;
  }
  const size_t in_last = last_marks == 0 ? 0 : (63 - static_cast<size_t>(__builtin_clzll(last_marks))) / 8 + 1;
  length = static_cast<uint32_t>(last_marks == 0 ? 0 : last_word * kWord + in_last);
  uint64_t hash = (length + 1) * 0x9E3779B97F4A7C15;
  for (size_t i = 0; i < words; ++i) {
    key[i] &= FirstBytesMask(length > i * kWord ? length - i * kWord : 0);
    hash = (hash ^ key[i]) * 0xBF58476D1CE4E5B9;
    hash ^= hash >> 31;
  }
  return hash;
}

}  // namespace

NameGroups::NameGroups(size_t width)
    : width_(width),
      key_words_(std::max<size_t>(1, (width + kWord - 1) / kWord)),
      stride_(kHeadWords + key_words_),
      mask_(kFirstSlots - 1),
      slots_(kFirstSlots * stride_, 0),
      waiting_keys_(kAhead * key_words_, 0),
      key_(key_words_, 0),
      copy_(key_words_ * kWord, 0) {}

inline uint64_t NameGroups::KeyOf(const uint8_t* name, uint64_t* key, uint32_t& length) const {
  // The widths of the call table's names, a word or three, unrolled.
  switch (key_words_) {
    case 1: return KeyOfWords<1>(name, width_, key_words_, key, length);
    case 3: return KeyOfWords<3>(name, width_, key_words_, key, length);
    default: return KeyOfWords<0>(name, width_, key_words_, key, length);
  }
}

bool NameGroups::SameKey(const uint64_t* a, const uint64_t* b) const {
  uint64_t differ = 0;
  for (size_t i = 0; i < key_words_; ++i) differ |= a[i] ^ b[i];
  return differ == 0;
}

void NameGroups::Add(std::span<const uint8_t> name, bool bytes_follow, int32_t elapsed_minutes) {
  const uint8_t* bytes = name.data();
  if (!bytes_follow) {
    std::memcpy(copy_.data(), name.data(), std::min(name.size(), width_));
    bytes = copy_.data();
  }
  if (slots_.size() * sizeof(uint64_t) <= kCachedSlotBytes) {
    // A table this small stays in the cache: looked up at once.
    Waiting call;
    call.hash = KeyOf(bytes, key_.data(), call.length);
    call.elapsed_minutes = elapsed_minutes;
    return LookUp(call, key_.data());
  }
  if (waiting_count_ == kAhead) {
    LookUp(waiting_[next_], waiting_keys_.data() + next_ * key_words_);
    next_ = (next_ + 1) % kAhead;
    --waiting_count_;
  }
  const size_t at = (next_ + waiting_count_) % kAhead;
  Waiting& call = waiting_[at];
  call.hash = KeyOf(bytes, waiting_keys_.data() + at * key_words_, call.length);
  call.elapsed_minutes = elapsed_minutes;
  // The slot, and the end of the next one, where a probe goes on: the table is kept up
  // to three quarters full.
  const size_t index = call.hash & mask_;
  __builtin_prefetch(SlotAt(index), 1);
  __builtin_prefetch(SlotAt(index) + stride_ - 1, 1);
  __builtin_prefetch(SlotAt((index + 1) & mask_) + stride_ - 1, 1);
  ++waiting_count_;
}

inline void NameGroups::LookUp(const Waiting& call, const uint64_t* key) {
  // The head's words changed in place, each by itself: calls one after another often
  // add to one slot, and a word just stored reads back at once.
  const uint64_t first_word = TagOf(call.hash) | uint64_t{call.length} << 32;
  for (size_t index = call.hash & mask_;; index = (index + 1) & mask_) {
    uint64_t* slot = SlotAt(index);
    if (slot[0] == 0) {
      slot[0] = first_word;
      std::copy_n(key, key_words_, slot + kHeadWords);
      ++used_;
    } else if (slot[0] != first_word || !SameKey(key, slot + kHeadWords)) {
      continue;
    }
    const bool timed = call.elapsed_minutes >= 0;
    slot[1] += 1 + (uint64_t{timed} << 32);  // calls, and timed calls in the high half
    slot[2] += static_cast<uint64_t>(timed ? call.elapsed_minutes : 0);
    break;
  }
  if (used_ * 4 > (mask_ + 1) * kMostUsedOfFour) Grow();
}

void NameGroups::Grow() {
  const std::vector<uint64_t> old = std::move(slots_);
  const size_t old_count = mask_ + 1;
  mask_ = old_count * 2 - 1;
  slots_.assign((mask_ + 1) * stride_, 0);
  std::vector<uint64_t> key(key_words_);
  for (size_t i = 0; i < old_count; ++i) {
    const uint64_t* from = old.data() + i * stride_;
    SlotHead head;
    std::memcpy(&head, from, sizeof head);
    if (head.tag == 0) continue;
    // The hash again from the key: the slot keeps only its high half.
    uint32_t length = 0;
    const uint64_t hash = KeyOf(reinterpret_cast<const uint8_t*>(from + kHeadWords), key.data(), length);
    size_t index = hash & mask_;
    while (static_cast<uint32_t>(SlotAt(index)[0]) != 0) index = (index + 1) & mask_;
    std::copy_n(from, stride_, SlotAt(index));
  }
}

std::vector<NameGroup> NameGroups::Groups() {
  for (; waiting_count_ > 0; --waiting_count_, next_ = (next_ + 1) % kAhead) {
    LookUp(waiting_[next_], waiting_keys_.data() + next_ * key_words_);
  }
  next_ = 0;
  std::vector<NameGroup> groups;
  groups.reserve(used_);
  for (size_t i = 0; i <= mask_; ++i) {
    const uint64_t* slot = SlotAt(i);
    SlotHead head;
    std::memcpy(&head, slot, sizeof head);
    if (head.tag == 0) continue;
    groups.push_back({std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(slot + kHeadWords), head.length),
                      head.calls, head.timed_calls, head.minutes});
  }
  return groups;
}
