#pragma once
// Program commands bound to keys, one table for the line editor and one for the memo
// editor. A key matches on its character alone when that is not 0, else on its whole
// key word. Binding a key already in the table replaces its meaning. A binding of
// two keys is a pair typed one after the other (the first key alone means nothing).
#include <cstdint>
#include <vector>

class KeyBindings {
 public:
  // key_count 1 or 2 (key2 ignored for 1). Returns false when the table is full
  // (32 bindings each) or key_count is neither.
  bool BindEditKey(uint8_t command, int key_count, uint16_t key1, uint16_t key2);
  bool BindMemoKey(uint8_t command, int key_count, uint16_t key1, uint16_t key2);
  uint8_t EditCommandFor(uint16_t key) const;  // 0 when unbound
  uint8_t MemoCommandFor(uint16_t key) const;
  // Two-key bindings: whether `key` starts one, and the command of a pair (0: none).
  bool StartsEditPair(uint16_t key) const;
  bool StartsMemoPair(uint16_t key) const;
  uint8_t EditCommandFor(uint16_t key1, uint16_t key2) const;
  uint8_t MemoCommandFor(uint16_t key1, uint16_t key2) const;

 private:
  struct Binding {
    uint16_t key;
    uint8_t command;
    uint16_t second_key = 0;  // 0 for a single key
  };
  static bool Bind(std::vector<Binding>& table, uint8_t command, int key_count, uint16_t key1, uint16_t key2);
  static uint8_t Lookup(const std::vector<Binding>& table, uint16_t key);
  static bool StartsPair(const std::vector<Binding>& table, uint16_t key);
  static uint8_t LookupPair(const std::vector<Binding>& table, uint16_t key1, uint16_t key2);
  std::vector<Binding> edit_;
  std::vector<Binding> memo_;
};
