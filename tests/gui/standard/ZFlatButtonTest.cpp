// The flat button's highlight: its strength by state (selected, hot,
// marked, idle), with the explicit colour at full strength or not, the
// overall opacity, and the inverted look following the selection; and the
// button base's manual hook.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "gui/standard/ZButton.h"
#include "tests/gui/standard/ZStandardFixture.h"

namespace flat_button_test {

class ZFlatButtonTest : public testsupport::StandardControlsFixture {
 protected:
  // The red level a white highlight leaves on black: its alpha.
  int32_t AlphaOf(ZButton& button) {
    button.SetBounds(0, 0, 10, 10);
    return static_cast<int32_t>(Painted(button, 0xFF000000u).Pixel(5, 5) >> 16 & 0xFF);
  }
};

TEST_F(ZFlatButtonTest, TheHighlightFollowsTheStateAndTheFullStrengthFlag) {
  enum Look { kIdle, kHot, kMarked, kSelected };
  struct Case {
    Look look;
    bool full;
    int32_t alpha;
  } cases[] = {
      {kSelected, true, 255}, {kHot, true, 100}, {kMarked, true, 100}, {kIdle, true, 255},
      {kSelected, false, 229}, {kHot, false, 30}, {kMarked, false, 10}, {kIdle, false, 0},
  };
  for (const Case& c : cases) {
    ZButton button(&window);
    button.SetButtonBackground(false);
    button.HighlightColor = 0xFFFFFFFFu;
    if (c.full) button.OptionFlags |= ZButton::kFullHighlight;
    if (c.look == kHot) button.Hovered = true;
    if (c.look == kMarked) button.StateFlags |= ZButton::kMarked;
    if (c.look == kSelected) {
      button.StateFlags |= ZButton::kSwitchable;
      button.SetSwitched(true);
    }
    EXPECT_NEAR(AlphaOf(button), c.alpha, 1) << c.look << (c.full ? " full" : "");
    EXPECT_EQ(button.IsLookInverted(), c.look == kSelected) << "the inverted look follows the selection";
  }
  ZButton faint(&window);
  faint.SetButtonBackground(false);
  faint.HighlightColor = 0xFFFFFFFFu;
  faint.OptionFlags |= ZButton::kFullHighlight;
  faint.HighlightOpacity = 128;
  EXPECT_NEAR(AlphaOf(faint), 128, 1);
  faint.HighlightOpacity = 0;
  EXPECT_EQ(AlphaOf(faint), 0);
}

struct ManualListener : ZEventReceiver {
  void On(ZButtonManualNotice* n) {
    writer = n->writer;
    sender = n->control;
  }
  ZManualWriter* writer = nullptr;
  ZControl* sender = nullptr;
};

TEST_F(ZFlatButtonTest, TheButtonBaseHandsTheManualWriterToItsListenersAtOnce) {
  ZButton button(&window);
  ManualListener l;
  button.ManualEvent.AddListener(&l, &ManualListener::On);
  auto* writer = reinterpret_cast<ZManualWriter*>(&l);
  button.AddToManual(writer);
  EXPECT_EQ(l.writer, writer);
  EXPECT_EQ(l.sender, &button);
}

}  // namespace flat_button_test
