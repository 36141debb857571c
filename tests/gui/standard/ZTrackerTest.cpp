// The tracker and the interval tracker: absolute and fine drags, the wheel,
// right-button drags of the top limit, Alt with Home, text entry on
// Shift+click, the tap on the stepped timer clock, Esc during a drag, and
// the help of trackers, knobs, value buttons and vertical trackers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/standard/ZKnob.h"
#include "gui/standard/ZTracker.h"
#include "gui/standard/ZValueButton.h"
#include "gui/styles/ZTexturedStyle.h"
#include "params/ZNumericValue.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZValueControlsFixture.h"
#include "tests/support/ZManualTimerService.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace tracker_test {
namespace {

using testsupport::Event;
using testsupport::gMenu;

// Places trackers in a window with the built-in style, sends them mouse, wheel and key events, and
// compares the resulting values. At finds the window point that the style maps to a wanted
// fraction, so the tests don't depend on the track's geometry. Stepped gives the value expected
// after a number of fine steps. The tap test swaps in a manual clock through a global pointer and
// takes it out again before checking. The help test exports node trees and counts their gesture
// items.
constexpr uint8_t kLeft = ZControlEvent::kLeftButton;
constexpr uint8_t kRight = ZControlEvent::kRightButton;
constexpr uint8_t kCtrl = ZControlEvent::kControlKey;
constexpr uint8_t kAlt = ZControlEvent::kAltKey;
constexpr uint8_t kShift = ZControlEvent::kShiftKey;

// A value whose tap is recorded.
class TappedValue : public ZNumericValue {
 public:
  TappedValue() : ZNumericValue(-10000.0, 10000.0, 0.0) {}
  // Notes the period and returns false without changing the value, so the recorded seconds are the
  // one trace a tap leaves.
  bool SetFromPeriod(double seconds) override {
    taps.push_back(seconds);
    return false;
  }
  std::vector<double> taps;
};

// The tap clock is a plain function without a context argument, so it reaches the test's timer
// service through this pointer. It is null outside the tap test.
testsupport::ManualTimerService* gClock = nullptr;
// The added 1000 keeps a reading at the service's time 0 apart from 0, which TapStart gives when
// no tap is running. It cancels out of a duration: 1500 - 1000 is still 500.
int64_t ClockNow() { return gClock != nullptr ? gClock->Now() + 1000 : 1000; }

class Tracker : public testsupport::ValueControlsFixture {
 protected:
  // The window needs the initialized style before a tracker is made, because At asks this same
  // style for positions.
  Tracker() {
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    window->SetStyle(&style);
    window->SetBounds(0, 0, 240, 160);
  }
  // A second value makes an interval tracker: the first value is then its low limit and the second
  // its top limit.
  ZTracker* Make(ZValuePart* value, ZValuePart* second = nullptr) {
    auto* control = new ZTracker(window, ZString("Track"), value, false, second, false);
    Place(*control, 10, 10, 200, 24);
    // The style's frame gives the window its client area first.
    window->UpdateVisibleRect();
    control->UpdateVisibleRect();
    return control;
  }
  // A point of the track in window coordinates at the style's position.
  ZPoint At(ZTracker& t, double fraction) {
    // The button's rectangle lies within the control but is not track, so its columns are skipped
    // in the search below.
    ZRect text = style.GetTrackerButtonRect(&t);
    int32_t best = 0;
    // Starts above the distance between two fractions from 0 to 1, so the first track column
    // examined is taken.
    double nearest = 2.0;
    for (int32_t x = 0; x < t.Width(); ++x) {
      if (text.Contains(x, 12)) continue;
      const double d = std::fabs(style.GetTrackerPosition(&t, x) - fraction);
      // The strict comparison keeps the leftmost of equally near columns.
      if (d < nearest) nearest = d, best = x;
    }
    // Turns the local column into a window point: Make places the control at 10, 10, and row 12,
    // tested above, becomes 22.
    return ZPoint{best + 10, 22};
  }
  // Starts at 0 with the same range as the values in the step tests, so equal step counts give
  // equal results without the step size being written down.
  static double Stepped(int32_t steps) {
    ZNumericValue reference(-10000.0, 10000.0, 0.0);
    reference.StepFine(steps);
    return reference.Value();
  }

  ZTexturedStyle style;
};

TEST_F(Tracker, ALeftPressSetsTheValueAtThePointerAndTheDragFollows) {
  ZNumericValue value(0.0, 1.0, 0.0);
  ZTracker* t = Make(&value);
  EXPECT_EQ(t->ControlType, 11);
  const ZPoint middle = At(*t, 0.5);
  Send(Event(ZControlEvent::kLeftDown, middle, kLeft));
  // Positions exist only for whole pixels, so the value can miss the asked fraction slightly; 0.02
  // allows for that.
  EXPECT_NEAR(value.GetNormalized(), 0.5, 0.02);
  EXPECT_EQ(t->DragState, ZTracker::kAbsoluteDrag);
  // GetCursorAt takes control coordinates, hence the 10 taken off the window's x.
  EXPECT_EQ(t->GetCursorAt(ZPoint{middle.x - 10, 12}), 0);
  const ZPoint further = At(*t, 0.8);
  Send(Event(ZControlEvent::kMove, further, kLeft));
  EXPECT_NEAR(value.GetNormalized(), 0.8, 0.02);
  // Esc restores the value from before the press; the drag goes on.
  Send(Event(ZControlEvent::kKeyDown, further, kLeft, 0, ZControlEvent::kEscapeKey));
  // The press itself had already moved the value to about 0.5; Esc goes back past that to the 0.0
  // held before it.
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.0);
  EXPECT_EQ(t->DragState, ZTracker::kAbsoluteDrag);
  Send(Event(ZControlEvent::kLeftUp, further));
  EXPECT_EQ(t->DragState, 0);
}

TEST_F(Tracker, CtrlWithAThreePixelUpwardDragStepsTwelve) {
  ZNumericValue value(-10000.0, 10000.0, 0.0);
  ZTracker* t = Make(&value);
  const ZPoint p = At(*t, 0.3);
  Send(Event(ZControlEvent::kLeftDown, p, kLeft | kCtrl));
  EXPECT_EQ(t->DragState, ZTracker::kFineDrag);
  EXPECT_EQ(t->GetCursorAt(ZPoint{p.x - 10, 12}), 13);
  Send(Event(ZControlEvent::kMove, ZPoint{p.x, p.y - 3}, kLeft | kCtrl));
  // Three pixels give twelve fine steps, four per pixel, and moving up (a smaller y) increases.
  // The sum starts from 0, so the press with Ctrl did not move the value to the pointer.
  EXPECT_DOUBLE_EQ(value.Value(), Stepped(12));
  Send(Event(ZControlEvent::kLeftUp, ZPoint{p.x, p.y - 3}, kCtrl));
}

TEST_F(Tracker, ANotchStepsFourAlsoOnAnIntervalAndAModifierLeavesIt) {
  // The top limit above the steps, so the interval stays in order.
  ZNumericValue low(-10000.0, 10000.0, 0.0), high(-10000.0, 10000.0, 5000.0);
  for (ZValuePart* second : {static_cast<ZValuePart*>(nullptr), static_cast<ZValuePart*>(&high)}) {
    // Both rounds share the low value, so the steps of the first are undone before the second.
    low.ResetToDefault();
    ZTracker* t = Make(&low, second);
    const ZPoint p = At(*t, 0.5);
    EXPECT_EQ(Send(Event(ZControlEvent::kWheel, p, 0, 120)), 1);
    // One notch of 120 makes four fine steps here, with or without a second value.
    EXPECT_DOUBLE_EQ(low.Value(), Stepped(4));
    // Calls the tracker directly, so the 0 is its own answer and not that of the window which Send
    // goes through.
    EXPECT_EQ(t->OnEvent(Event(ZControlEvent::kWheel, p, kShift, 120)), 0) << "not consumed";
    EXPECT_DOUBLE_EQ(low.Value(), Stepped(4));
    // The next tracker is placed at the same spot, so this one is removed first.
    delete t;
  }
  EXPECT_DOUBLE_EQ(high.Value(), 5000.0);
}

TEST_F(Tracker, RightButtonOnAnIntervalDragsTheTopLimitAndAltHomeSetsItsMinimum) {
  ZNumericValue low(0.0, 1.0, 0.0), high(0.0, 1.0, 0.9);
  ZTracker* t = Make(&low, &high);
  t->SetFocus();
  Send(Event(ZControlEvent::kRightDown, At(*t, 0.6), kRight));
  // The top limit jumps from 0.9 to the pointer at the press and then follows the drag; the low
  // limit stays at 0.
  EXPECT_NEAR(high.GetNormalized(), 0.6, 0.02);
  Send(Event(ZControlEvent::kMove, At(*t, 0.7), kRight));
  EXPECT_NEAR(high.GetNormalized(), 0.7, 0.02);
  Send(Event(ZControlEvent::kRightUp, At(*t, 0.7)));
  EXPECT_DOUBLE_EQ(low.GetNormalized(), 0.0);
  // Alt directs the key to the top limit. Home takes it to 0.0, level with the low limit, and code
  // 35 then takes it to 1.0, while the low one stays where it was.
  Send(Event(ZControlEvent::kKeyDown, ZPoint{}, kAlt, 0, 36));
  EXPECT_DOUBLE_EQ(high.GetNormalized(), 0.0);
  Send(Event(ZControlEvent::kKeyDown, ZPoint{}, kAlt, 0, 35));
  EXPECT_DOUBLE_EQ(high.GetNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(low.GetNormalized(), 0.0);
}

TEST_F(Tracker, ARightPressOnASingleTrackerResetsWithCtrlElseOpensTheMenu) {
  ZNumericValue value(0.0, 1.0, 0.25);
  ZTracker* t = Make(&value);
  // Moves off the default of 0.25, so that the reset below can be told from doing nothing.
  value.SetNormalized(0.75);
  Send(Event(ZControlEvent::kRightDown, At(*t, 0.5), kRight));
  // The menu is already recorded after the press, before a release has been sent.
  EXPECT_EQ(gMenu.texts, (std::vector<std::string>{"Default value"}));
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.75);
  Send(Event(ZControlEvent::kRightUp, At(*t, 0.5)));
  Send(Event(ZControlEvent::kRightDown, At(*t, 0.5), kRight | kCtrl));
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.25);
}

TEST_F(Tracker, ShiftClickOpensTheTextEditorOnTheRelease) {
  ZNumericValue value(0.0, 1.0, 0.25);
  ZTracker* t = Make(&value);
  Send(Event(ZControlEvent::kLeftDown, At(*t, 0.5), kLeft | kShift));
  EXPECT_EQ(t->EditorWindow(), nullptr) << "the press alone";
  // With Shift the press leaves the value alone, although it lands at the middle of the track.
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.25);
  Send(Event(ZControlEvent::kLeftUp, At(*t, 0.5), kShift));
  EXPECT_NE(t->EditorWindow(), nullptr);
}

TEST_F(Tracker, AnAltTapOfHalfASecondOnTheTimerClockAppliesIt) {
  testsupport::ManualTimerService timers;
  gClock = &timers;
  // From here a tap is timed by the stepped clock, so its length is exactly what Advance adds.
  ZValueControl::SetTapClock(&ClockNow);
  TappedValue value;
  ZTracker* t = Make(&value);
  Send(Event(ZControlEvent::kLeftDown, At(*t, 0.5), kLeft | kAlt));
  timers.Advance(500);
  Send(Event(ZControlEvent::kLeftUp, At(*t, 0.5), kAlt));
  // The hook and the pointer are cleared before the assertions: a failed ASSERT leaves the test at
  // once, and both would then outlive the local timer service.
  ZValueControl::SetTapClock(nullptr);
  gClock = nullptr;
  ASSERT_EQ(value.taps.size(), 1u);
  // The clock counts milliseconds and the value receives seconds: 500 ms arrive as 0.5.
  EXPECT_DOUBLE_EQ(value.taps[0], 0.5);
  // The release ends the tap and puts the shared start time back to 0.
  EXPECT_EQ(ZValueControl::TapStart(), 0);
}

// Counts the direct sub-items named controlitem; attributes and other nodes don't enter the
// number.
int32_t ItemCount(ZDataNode& node) {
  int32_t n = 0;
  for (ZDataNode* item = node.SubItems().First(); item != nullptr; item = item->Next())
    n += item->Name() == ZString("controlitem") ? 1 : 0;
  return n;
}

TEST_F(Tracker, HelpNamesTheControlsAndGivesOneItemPerGestureLine) {
  ZNumericValue a(0.0, 1.0, 0.0), b(0.0, 1.0, 1.0);
  // Pairs each control with the name and item count its help should give. The interval tracker has
  // one item more than the single one, and the vertical tracker reports the value button's name.
  struct Case {
    ZControl* control;
    const char* name;
    int32_t items;
  } cases[] = {
      {Make(&a), "Tracker", 7},
      {Make(&a, &b), "Interval tracker", 8},
      {new ZKnob(window, ZString("K"), &a, false), "Knob", 7},
      {new ZValueButton(window, ZString("V"), &a, false), "Value button", 7},
      {new ZVTracker(window, ZString("T"), &a, false), "Value button", 7},
  };
  for (const Case& c : cases) {
    ZDataNode node(ZString("help"));
    c.control->ExportHelpInfo(node);
    EXPECT_EQ(node.GetAttributeText(ZHashedName("controlname"), ZString()), ZString(c.name));
    EXPECT_FALSE(node.GetAttributeText(ZHashedName("control"), ZString()).IsEmpty());
    EXPECT_EQ(ItemCount(node), c.items) << c.name;
  }
  // Without text editing the text lines go.
  auto* plain = Make(&a, &b);
  // Clears this one flag and keeps the others. The complement is computed as an int, so the cast
  // brings it back to the width of the flags.
  plain->ValueFlags &= static_cast<uint8_t>(~ZValueControl::kTextEntryFlag);
  ZDataNode node(ZString("help"));
  plain->ExportHelpInfo(node);
  // The same interval tracker gives 8 items with text entry and 6 without, so two lines depend on
  // the flag.
  EXPECT_EQ(ItemCount(node), 6);
}

}  // namespace
}  // namespace tracker_test
