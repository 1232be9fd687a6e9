#pragma once
// The name groups of a summary: the calls and time summed per name, the name kept as
// its stored bytes without the trailing blanks (or NULs), in an open-addressing table
// with the bytes inline in each slot. A call is looked up a few calls after it is
// added, its slot asked of memory meanwhile, so that the lookups of a table of many
// names do not wait on memory one by one. It grows with the names only.
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

struct NameGroup {
  std::span<const uint8_t> name;  // as stored, trimmed; valid while the groups are
  int64_t calls = 0;
  int64_t timed_calls = 0;
  int64_t minutes = 0;
};

class NameGroups {
 public:
  // Names are a field's bytes, `width` of them.
  explicit NameGroups(size_t width);

  // A call of `name`; `elapsed_minutes` below 0 for one whose time cannot be read.
  // `bytes_follow`: the name's last word may be read whole (the record goes on past it).
  void Add(std::span<const uint8_t> name, bool bytes_follow, int32_t elapsed_minutes);
  // Every group, in no order, once the calls still waiting are looked up.
  std::vector<NameGroup> Groups();

 private:
  // A slot: the head's three words, then the key's. Read as one, the head is this
  // (little-endian words: the tag in the first word's low half).
  struct SlotHead {
    uint32_t tag;  // the hash's high half, never 0; 0 marks an empty slot
    uint32_t length;
    uint32_t calls;  // a table holds fewer than 2^31 records
    uint32_t timed_calls;
    int64_t minutes;
  };
  static constexpr size_t kHeadWords = sizeof(SlotHead) / 8;
  static_assert(sizeof(SlotHead) == 24 && std::endian::native == std::endian::little);
  struct Waiting {
    uint64_t hash;
    uint32_t length;
    int32_t elapsed_minutes;
  };
  static constexpr size_t kAhead = 16;  // calls waiting for their slot to arrive

  // The name trimmed and zero-padded into `key` (key_words_ words); answers its hash.
  // (It and LookUp are inlined into Add, which runs for every call.)
  [[gnu::always_inline]] uint64_t KeyOf(const uint8_t* name, uint64_t* key, uint32_t& length) const;
  uint64_t* SlotAt(size_t index) { return slots_.data() + index * stride_; }
  bool SameKey(const uint64_t* a, const uint64_t* b) const;
  [[gnu::always_inline]] void LookUp(const Waiting& call, const uint64_t* key);
  void Grow();

  size_t width_;
  size_t key_words_;
  size_t stride_;  // in words
  size_t mask_;
  size_t used_ = 0;
  std::vector<uint64_t> slots_;
  Waiting waiting_[kAhead] = {};
  std::vector<uint64_t> waiting_keys_;  // kAhead keys
  std::vector<uint64_t> key_;           // the key of a call looked up at once
  std::vector<uint8_t> copy_;           // a name whose record ends with it, padded
  size_t waiting_count_ = 0;
  size_t next_ = 0;  // the ring's oldest
};
