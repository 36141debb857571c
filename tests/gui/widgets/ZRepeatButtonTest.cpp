// The repeat button in a laid-out window on a manual clock: one click for a
// short press, the clicks of a one-second hold, and the repeats ended by a
// move, a hide or a resize while the button is held (its pressed look gone
// too).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZRepeaterButton.h"
#include "tests/support/ZManualTimerService.h"

namespace repeat_button_test {

namespace {

// Records the clock at each click (the click event itself is posted).
class Timed : public ZRepeaterButton {
 public:
  Timed(ZControl* parent, testsupport::ManualTimerService& clock)
      : ZRepeaterButton(parent, ZString("repeat"), ZControlContentRef::FromString(ZString("+"), 24)), clock_(clock) {}
  void Click(ZPoint position) override {
    at.push_back(clock_.Now());
    ZRepeaterButton::Click(position);
  }
  std::vector<int64_t> at;

 private:
  testsupport::ManualTimerService& clock_;
};

ZControlEvent Mouse(int32_t type) {
  ZControlEvent e;
  e.type = type;
  e.x = 5;
  e.y = 5;
  e.modifiers = type == ZControlEvent::kLeftDown ? ZControlEvent::kLeftButton : 0;
  return e;
}

// A window stacking a spacer above the button, laid out.
struct Window {
  explicit Window(testsupport::ManualTimerService& clock) {
    window.SetBounds(0, 0, 120, 80);
    auto* stack = new ZStackLayout(window, ZStackLayout::kVertical);
    spacer = new ZControl(&window, ZString("spacer"));
    spacer->SetFixedSize(100, 10);
    spacer->LayoutRatioY = 0;
    button = new Timed(&window, clock);
    button->SetFixedSize(30, 20);
    button->LayoutRatioX = button->LayoutRatioY = 0;
    stack->Add(*spacer);
    stack->Add(*button);
    window.PerformLayout();
  }
  ZControl window;
  ZControl* spacer = nullptr;
  Timed* button = nullptr;
};

}  // namespace

TEST(ZRepeatButton, AShortPressClicksOnceAndAHoldRepeats) {
  testsupport::ManualTimerService clock;
  Window w(clock);
  std::vector<int64_t>& clicks = w.button->at;
  ZControl::SendEvent(*w.button, Mouse(ZControlEvent::kLeftDown), false);
  clock.Advance(120);
  ZControl::SendEvent(*w.button, Mouse(ZControlEvent::kLeftUp), false);
  clock.Advance(2000);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(clicks, (std::vector<int64_t>{0}));

  clicks.clear();
  const int64_t start = clock.Now();
  ZControl::SendEvent(*w.button, Mouse(ZControlEvent::kLeftDown), false);
  clock.Advance(1000);
  ZControl::SendEvent(*w.button, Mouse(ZControlEvent::kLeftUp), false);
  ZGlobalPendingEvents().ExecuteAll();
  for (int64_t& t : clicks) t -= start;
  EXPECT_EQ(clicks, (std::vector<int64_t>{0, 500, 950}));
}

TEST(ZRepeatButton, AMoveAHideOrAResizeWhileHeldEndsTheRepeats) {
  const std::pair<const char*, std::function<void(Window&)>> changes[] = {
      {"moved", [](Window& w) {
         w.spacer->SetFixedSize(100, 30);
         w.window.UpdateLayout();
       }},
      {"hidden", [](Window& w) { w.button->SetVisible(false); }},
      {"resized", [](Window& w) {
         w.button->SetFixedSize(40, 24);
         w.window.UpdateLayout();
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    testsupport::ManualTimerService clock;
    Window w(clock);
    std::vector<int64_t>& clicks = w.button->at;
    ZControl::SendEvent(*w.button, Mouse(ZControlEvent::kLeftDown), false);
    clock.Advance(600);
    ASSERT_TRUE(w.button->IsRepeating());
    change(w);
    EXPECT_FALSE(w.button->IsRepeating());
    EXPECT_EQ(w.button->StateFlags & (ZButton::kPressedByMouse | ZButton::kPressedByKey), 0);
    clock.Advance(3000);
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_EQ(clicks, (std::vector<int64_t>{0, 500}));
  }
}

}  // namespace repeat_button_test
