// The repeater button on a manual clock: the clicks of a held press, the
// shortest period, no click on or after the release, and the stop when the
// layout moves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "gui/standard/ZRepeaterButton.h"
#include "tests/support/ZManualTimerService.h"

namespace repeater_button_test {

// Records the clock at each click.
class Timed : public ZRepeaterButton {
 public:
  explicit Timed(testsupport::ManualTimerService& clock) : clock_(clock) {}
  void Click(ZPoint position) override {
    at.push_back(clock_.Now());
    ZRepeaterButton::Click(position);
  }
  std::vector<int64_t> at;

 private:
  testsupport::ManualTimerService& clock_;
};

ZControlEvent Event(int32_t type, int32_t key = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = 2;
  e.y = 2;
  e.keyCode = key;
  e.modifiers = type == ZControlEvent::kLeftDown ? ZControlEvent::kLeftButton : 0;
  return e;
}

TEST(ZRepeaterButtonTest, AHeldPressClicksAtOnceThenEverFasterDownToTheShortestPeriod) {
  testsupport::ManualTimerService clock;
  Timed button(clock);
  button.SetBounds(0, 0, 20, 20);
  ZControl::SendEvent(button, Event(ZControlEvent::kLeftDown), false);
  clock.Advance(1400);
  EXPECT_EQ(button.at, (std::vector<int64_t>{0, 500, 950, 1355}));
  clock.Advance(20000);
  const size_t n = button.at.size();
  ASSERT_GT(n, 40u);
  for (size_t i = n - 10; i < n; ++i) EXPECT_EQ(button.at[i] - button.at[i - 1], 40) << i;
  for (size_t i = 1; i < n; ++i) EXPECT_GE(button.at[i] - button.at[i - 1], 40);
  ZControl::SendEvent(button, Event(ZControlEvent::kLeftUp), false);
  EXPECT_EQ(button.at.size(), n) << "a release never clicks";
  EXPECT_FALSE(button.IsRepeating());
  clock.Advance(5000);
  EXPECT_EQ(button.at.size(), n) << "nothing after the release";
  ZGlobalPendingEvents().ExecuteAll();
}

TEST(ZRepeaterButtonTest, EnterRepeatsUntilItsReleaseAndALayoutStopsTheRepeat) {
  testsupport::ManualTimerService clock;
  Timed button(clock);
  button.SetBounds(0, 0, 20, 20);
  ZControl::SendEvent(button, Event(ZControlEvent::kKeyDown, ZControlEvent::kEnterKey), false);
  clock.Advance(600);
  ZControl::SendEvent(button, Event(ZControlEvent::kKeyUp, ZControlEvent::kEnterKey), false);
  clock.Advance(600);
  EXPECT_EQ(button.at, (std::vector<int64_t>{0, 500}));

  ZControl::SendEvent(button, Event(ZControlEvent::kLeftDown), false);
  EXPECT_TRUE(button.IsRepeating());
  button.UpdateVisibleRect();
  EXPECT_FALSE(button.IsRepeating()) << "the layout moved the button";
  clock.Advance(2000);
  EXPECT_EQ(button.at.size(), 3u);
  ZGlobalPendingEvents().ExecuteAll();
}

}  // namespace repeater_button_test
