/*
 * Stores which command a key or a pair of keys gives, and answers lookups by scanning a short
 * list. Bound keys and looked-up keys both go through MatchingForm, so they compare in the same
 * form. The public methods only choose the line editor's or the memo editor's table and pass it to
 * shared static helpers. Zero has two meanings: as second_key it marks a single-key binding, and
 * as a returned command it means nothing is bound.
 */
#include "toolkit/key_bindings.h"

#include <cstddef>

#include "toolkit/key_codes.h"

namespace {

// Room in each table; more bindings are refused.
constexpr size_t kMaxBindings = 32;

// A key stands for its character when it has one (Ctrl-Enter is any key giving
// character 10), else for its whole key word (Up is 4800h).
uint16_t MatchingForm(uint16_t key) { return KeyChar(key) != 0 ? KeyChar(key) : key; }

}  // namespace

bool KeyBindings::Bind(std::vector<Binding>& table, uint8_t command, int key_count, uint16_t key1, uint16_t key2) {
  if (key_count != 1 && key_count != 2) return false;
  const uint16_t first = MatchingForm(key1);
  const uint16_t second = key_count == 2 ? MatchingForm(key2) : 0;
  for (Binding& binding : table) {
    if (binding.key == first && binding.second_key == second) {
      binding.command = command;  // a key bound again takes its new meaning
      return true;
    }
  }
  // Tested only after the search, so a full table of 32 still lets a key it already holds be bound
  // again.
  if (table.size() >= kMaxBindings) return false;
  table.push_back({first, command, second});
  return true;
}

uint8_t KeyBindings::Lookup(const std::vector<Binding>& table, uint16_t key) {
  const uint16_t form = MatchingForm(key);
  for (const Binding& binding : table) {
    // The second_key test keeps the first key of a pair from answering as if it were bound alone.
    if (binding.key == form && binding.second_key == 0) return binding.command;
  }
  return 0;
}

bool KeyBindings::StartsPair(const std::vector<Binding>& table, uint16_t key) {
  const uint16_t form = MatchingForm(key);
  // Lookup gives 0 for an unbound key, so a single key bound to command 0 does not keep a pair
  // from starting here.
  if (Lookup(table, key) != 0) return false;  // a single-key meaning comes first
  for (const Binding& binding : table) {
    if (binding.key == form && binding.second_key != 0) return true;
  }
  return false;
}

uint8_t KeyBindings::LookupPair(const std::vector<Binding>& table, uint16_t key1, uint16_t key2) {
  const uint16_t first = MatchingForm(key1), second = MatchingForm(key2);
  for (const Binding& binding : table) {
    if (binding.key == first && binding.second_key == second) return binding.command;
  }
  return 0;
}

bool KeyBindings::BindEditKey(uint8_t command, int key_count, uint16_t key1, uint16_t key2) {
  return Bind(edit_, command, key_count, key1, key2);
}
bool KeyBindings::BindMemoKey(uint8_t command, int key_count, uint16_t key1, uint16_t key2) {
  return Bind(memo_, command, key_count, key1, key2);
}
uint8_t KeyBindings::EditCommandFor(uint16_t key) const { return Lookup(edit_, key); }
uint8_t KeyBindings::MemoCommandFor(uint16_t key) const { return Lookup(memo_, key); }
bool KeyBindings::StartsEditPair(uint16_t key) const { return StartsPair(edit_, key); }
bool KeyBindings::StartsMemoPair(uint16_t key) const { return StartsPair(memo_, key); }
uint8_t KeyBindings::EditCommandFor(uint16_t key1, uint16_t key2) const { return LookupPair(edit_, key1, key2); }
uint8_t KeyBindings::MemoCommandFor(uint16_t key1, uint16_t key2) const { return LookupPair(memo_, key1, key2); }
