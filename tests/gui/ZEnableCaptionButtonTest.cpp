/*
 * Checks a caption button that toggles a flag and passes the new state to a target control, either
 * as its enabled state (mode 0) or as the lowest bit of its SwitchByte (mode 1). Clicks are made
 * by running the button's click event directly. Further tests cover a button without a target,
 * saving and loading its state, and the colour it takes from the window that receives it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZEnableCaptionButton.h"
#include "settings/ZSettingsNode.h"

namespace enable_caption_button_test {

// A target that counts its re-layouts.
class Target final : public ZControl {
 public:
  void UpdateLayout() override {
    ++layouts;
    ZControl::UpdateLayout();
  }
  int32_t layouts = 0;
};

void Click(ZEnableCaptionButton& button) {
  ZControlNotice notice;
  button.ClickEvent.ExecuteImmediately(&notice);
}

TEST(ZEnableCaptionButton, ModeZeroSwitchesTheTargetsEnabledState) {
  Target target;
  bool on = false;
  ZEnableCaptionButton button(&on, &target, 0);
  EXPECT_FALSE(target.IsEnabled());  // applied at once
  // The constructor applies the state without a re-layout; only the later click causes one.
  EXPECT_EQ(target.layouts, 0);
  EXPECT_EQ(button.Name, ZString("Enable"));
  // The mask checks two bits at once: 0x20 must be set and 0x10 clear.
  EXPECT_EQ(button.FlagsA & 0x30, 0x20);  // a stored toggle, usable while the window is off
  EXPECT_EQ(button.FlagsB & 0x40, 0x40);
  EXPECT_EQ(button.StyleByte, 10);
  Click(button);
  EXPECT_TRUE(on);
  EXPECT_TRUE(target.IsEnabled());
  EXPECT_EQ(target.layouts, 1);
  Click(button);
  EXPECT_FALSE(target.IsEnabled());
}

TEST(ZEnableCaptionButton, ModeOneFlipsOnlyTheSwitchBit) {
  Target target;
  target.SwitchByte = 0x04;
  // No flag is passed in, so the state is read through Ticked().
  ZEnableCaptionButton button(nullptr, &target, 1);
  EXPECT_TRUE(target.IsEnabled());
  EXPECT_EQ(target.SwitchByte, 0x04);
  Click(button);
  EXPECT_TRUE(button.Ticked());
  EXPECT_TRUE(target.IsEnabled());
  // 0x04 with the lowest bit added gives 0x05; the bit that was there stays.
  EXPECT_EQ(target.SwitchByte, 0x05);
}

TEST(ZEnableCaptionButton, WithoutATargetClicksOnlyToggleAndTheStateIsStored) {
  bool on = true;
  ZEnableCaptionButton button(&on, nullptr, 0);
  Click(button);
  EXPECT_FALSE(on);
  EXPECT_FALSE(button.Pressed);
  Click(button);
  ZDataNode node;
  button.SaveState(node);
  // The saved state is true. Clearing the flag by hand shows that LoadState writes through the
  // pointer.
  on = false;
  button.LoadState(node);
  EXPECT_TRUE(on);
}

// Alpha 0 is an unset colour: the window's replaces it when the button is
// added; a colour of the button's own stays.
TEST(ZEnableCaptionButton, AnUnsetColourTakesTheWindowsWhenAdded) {
  ZControl window;
  window.Colorize = ZColor(0xFF336699u);
  auto unset = std::make_unique<ZEnableCaptionButton>(nullptr, nullptr, 0);
  EXPECT_EQ(unset->Colorize, 0x00808080u);
  auto own = std::make_unique<ZEnableCaptionButton>(nullptr, nullptr, 0);
  own->Colorize = 0x40112233u;
  // Plain pointers are taken before the moves below empty the unique_ptrs.
  ZEnableCaptionButton* a = unset.get();
  ZEnableCaptionButton* b = own.get();
  window.AddCaptionButton(std::move(unset));
  window.AddCaptionButton(std::move(own));
  EXPECT_EQ(a->Colorize, 0xFF336699u);
  EXPECT_EQ(b->Colorize, 0x40112233u);
  EXPECT_EQ(a->Owner, &window) << "the window holds the button";
  EXPECT_EQ(b->Owner, &window);
}

}  // namespace enable_caption_button_test
