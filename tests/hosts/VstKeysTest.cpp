// The hosts' key coding made control events: the character and key code
// rules with and without Shift, the virtual key table, the function keys
// and the keys that are not passed on.
#include <gtest/gtest.h>

#include "hosts/ZVSTKeys.h"

namespace vst_keys_test {
namespace {

constexpr uint8_t kShift = 0x40;

struct Case {
  int32_t character;
  int32_t virtualKey;
  uint8_t modifiers;
  bool down;
  int32_t count;
  int32_t kind0, value0;  // the character for kind 15, else the key code
  int32_t kind1, value1;
};

TEST(VstKeys, CharactersAndVirtualKeysBecomeTheFrameworksEvents) {
  const Case cases[] = {
      {'a', 0, kShift, true, 2, 15, 'A', 13, 'A'},  // Shift makes the capital
      {'1', 0, kShift, true, 1, 15, '!', 0, 0},     // and the digit's symbol: no key event
      {'0', 0, kShift, true, 1, 15, ')', 0, 0},
      {'A', 0, 0, true, 2, 15, 'a', 13, 'A'},       // without Shift: lower case, key code 65
      {'7', 0, 0, true, 2, 15, '7', 13, '7'},
      {'a', 0, 0, false, 1, 14, 'A', 0, 0},         // up: the key event alone
      {'-', 0, 0, true, 1, 15, '-', 0, 0},          // punctuation: no key event
      {0, 1, 0, true, 1, 13, 8, 0, 0},              // back
      {0, 1, 0, false, 1, 14, 8, 0, 0},
      {0, 11, 0, true, 1, 13, 37, 0, 0},            // left
      {0, 19, 0, true, 1, 13, 13, 0, 0},            // enter
      {0, 23, 0, true, 1, 13, 47, 0, 0},            // help
      {0, 7, 0, true, 1, 15, ' ', 0, 0},            // the space key as its character
      {'x', 32, 0, true, 1, 15, ' ', 0, 0},         // virtual key 32 makes a blank
      {0, 40, 0, true, 1, 13, 0x70, 0, 0},          // F1, as a host passes it on
      {0, 40, 0, false, 1, 14, 0x70, 0, 0},
      {0, 51, 0, true, 1, 13, 0x7B, 0, 0},          // F12
      {0, 24, 0, true, 0, 0, 0, 0, 0},              // the keypad: not passed on
      {0, 39, 0, true, 0, 0, 0, 0, 0},
      {0, 52, 0, true, 0, 0, 0, 0, 0},              // num lock and the modifiers
      {0, 54, 0, true, 0, 0, 0, 0, 0},
      {0, 3, 0, true, 0, 0, 0, 0, 0},               // clear
      {0, 0, 0, true, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ZVSTKeyEvents e = TranslateVSTKey(c.character, c.virtualKey, c.modifiers, c.down);
    SCOPED_TRACE(testing::Message() << "character " << c.character << " virtual key " << c.virtualKey);
    ASSERT_EQ(e.count, c.count);
    const auto value = [](const ZVSTKeyEvents::Event& ev) { return ev.kind == 15 ? ev.character : ev.keyCode; };
    if (c.count > 0) {
      EXPECT_EQ(e.events[0].kind, c.kind0);
      EXPECT_EQ(value(e.events[0]), c.value0);
    }
    if (c.count > 1) {
      EXPECT_EQ(e.events[1].kind, c.kind1);
      EXPECT_EQ(value(e.events[1]), c.value1);
    }
  }
}

}  // namespace
}  // namespace vst_keys_test
