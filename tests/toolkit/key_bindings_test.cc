// Key bindings: matching on the character or the key word, rebinding, the limit.
#include "toolkit/key_bindings.h"

#include <gtest/gtest.h>

#include "toolkit/key_codes.h"

namespace {

TEST(KeyBindings, KeyWithACharacterMatchesOnTheCharacterAlone) {
  KeyBindings bindings;
  bindings.BindEditKey(24, 1, kKeyCtrlEnter, 0);
  EXPECT_EQ(bindings.EditCommandFor(kKeyCtrlEnter), 24);
  EXPECT_EQ(bindings.EditCommandFor(0x240A), 24);  // Ctrl-J with another scan code: character 10
  EXPECT_EQ(bindings.EditCommandFor(kKeyEnter), 0);
  EXPECT_EQ(bindings.MemoCommandFor(kKeyCtrlEnter), 0);  // the tables are apart
}

TEST(KeyBindings, ExtendedKeyMatchesOnItsWholeKeyWord) {
  KeyBindings bindings;
  bindings.BindEditKey(20, 1, kKeyUp, 0);
  EXPECT_EQ(bindings.EditCommandFor(kKeyUp), 20);
  EXPECT_EQ(bindings.EditCommandFor(kKeyDown), 0);
  EXPECT_EQ(bindings.EditCommandFor(0x4838), 0);  // keypad 8 with NumLock is a character
}

TEST(KeyBindings, BindingAKeyAgainReplacesItsMeaning) {
  KeyBindings bindings;
  bindings.BindMemoKey(35, 1, kKeyCtrlEnter, 0);
  bindings.BindMemoKey(36, 1, kKeyCtrlEnter, 0);
  EXPECT_EQ(bindings.MemoCommandFor(kKeyCtrlEnter), 36);
}

TEST(KeyBindings, FullTableRefusesMoreKeysButStillRebinds) {
  KeyBindings bindings;
  int bound = 0;
  while (bindings.BindEditKey(20, 1, static_cast<uint16_t>(0x3B00 + (bound << 8)), 0)) ++bound;
  EXPECT_EQ(bound, 32);
  EXPECT_EQ(bindings.EditCommandFor(static_cast<uint16_t>(0x3B00 + (40 << 8))), 0);
  EXPECT_TRUE(bindings.BindEditKey(21, 1, 0x3B00, 0));
  EXPECT_EQ(bindings.EditCommandFor(0x3B00), 21);
  EXPECT_FALSE(bindings.BindEditKey(22, 3, kKeyUp, kKeyDown));  // neither one key nor two
}

TEST(KeyBindings, TwoKeyBindingIsAPair) {
  KeyBindings bindings;
  bindings.BindMemoKey(40, 2, 0x250B, 0x3042);  // Ctrl-K, B
  EXPECT_TRUE(bindings.StartsMemoPair(0x250B));
  EXPECT_EQ(bindings.MemoCommandFor(0x250B), 0);
  EXPECT_EQ(bindings.MemoCommandFor(0x250B, 0x3042), 40);
  EXPECT_EQ(bindings.MemoCommandFor(0x250B, 0x3043), 0);
}

}  // namespace
