// The switcher over a three-item list and a continuous value: keys and
// their clamping, the arrow buttons' repeats on the stepped timer service,
// the value menu on the release, the reset and context-menu clicks, the
// wheel, a switcher without a value, and its help.
#include <gtest/gtest.h>

#include "core/ZEvent.h"
#include "gui/standard/ZRepeaterButton.h"
#include "gui/standard/ZSwitcher.h"
#include "params/ZListValue.h"
#include "params/ZNumericValue.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZValueControlsFixture.h"
#include "tests/support/ZManualTimerService.h"

namespace switcher_test {
namespace {

using testsupport::Event;
using testsupport::gMenu;
using testsupport::gMenuAnswer;

// Drives a switcher through window events and direct button presses, then compares the value it
// edits, the menus recorded in gMenu and the number of Changed notices. Make creates the control
// on a value, places it in the window and connects the counter, so each test calls it before
// sending input. Steps from the arrow buttons arrive through the pending queue and need RunPosted
// before the value is read. Keys, the wheel and clicks take effect within Send.
const char* const kThree[] = {"Low", "Mid", "High"};

class Switcher : public testsupport::ValueControlsFixture {
 protected:
  // Fills the list before a test body runs, so each test starts with three items and index 0
  // selected.
  Switcher() { list.SetItems(kThree, 3); }
  // The value may be null, which gives a switcher with nothing to edit. The counter belongs to the
  // fixture, so a second switcher in the same test would add to the same count.
  ZSwitcher* Make(ZValuePart* value, bool buttons = true) {
    auto* control = new ZSwitcher(window, ZString("Switch"), value, false, buttons);
    Place(*control, 20, 20, 120, 24);
    control->Changed.AddListener(&changes, &ChangeCounter::OnChanged);
    return control;
  }
  int32_t Key(int32_t code) {
    return Send(Event(ZControlEvent::kKeyDown, kAt, 0, 0, code)) + Send(Event(ZControlEvent::kKeyUp, kAt, 0, 0, code));
  }
  static void RunPosted() { ZGlobalPendingEvents().ExecuteAll(); }
  // In window coordinates; with the control placed at 20, 20 this is its local point 20, 10,
  // within its 120 by 24 area.
  static constexpr ZPoint kAt{40, 30};

  ZListValue list;
  ChangeCounter changes;
};

TEST_F(Switcher, UpAndDownStepTheListClampedAndEachRealChangeIsTold) {
  ZSwitcher* control = Make(&list);
  control->SetFocus();
  EXPECT_EQ(control->ControlType, 18);
  EXPECT_TRUE(control->TabStop);
  EXPECT_EQ(control->LayoutRatioY, 0);
  Key(ZControlEvent::kUpKey);
  EXPECT_EQ(list.Index(), 1);
  EXPECT_EQ(changes.count, 1);
  Key(ZControlEvent::kDownKey);
  Key(ZControlEvent::kDownKey);
  // From index 1 the first Down reaches 0 and the second has nowhere to go, so the count rises by
  // one for two keys.
  EXPECT_EQ(list.Index(), 0) << "clamped at the first item";
  EXPECT_EQ(changes.count, 2) << "the clamped step changed nothing";
}

TEST_F(Switcher, HoldingRightStepsAtThePressAtFiveHundredMillisecondsAndRepeats) {
  // Time moves only when Advance is called, so the test can stop at 499 ms and at 500 ms exactly.
  testsupport::ManualTimerService timers;
  ZListValue many;
  const char* const names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
  // Twelve items leave room for the early steps to be told apart before the index reaches its end
  // at 11.
  many.SetItems(names, 12);
  ZSwitcher* control = Make(&many);
  ASSERT_NE(control->RightButton, nullptr);
  EXPECT_EQ(control->RightButton->Name(), ZString("Right"));
  EXPECT_EQ(control->LeftButton->Name(), ZString("Left"));
  EXPECT_EQ(control->RightButton->ControlType, 1);
  control->RightButton->OnPress(ZPoint{});
  // The press posts its step; without running the queue the index would still read 0.
  RunPosted();
  EXPECT_EQ(many.Index(), 1) << "a step at the press";
  timers.Advance(499);
  RunPosted();
  EXPECT_EQ(many.Index(), 1);
  timers.Advance(1);
  RunPosted();
  EXPECT_EQ(many.Index(), 2) << "the first repeat at 500 ms";
  // The repeats follow the repeater's own timing down to its 40 ms.
  timers.Advance(10000);
  RunPosted();
  // Ten seconds hold far more repeats than the remaining nine steps from 2 to 11, so the index
  // rests on the last item.
  EXPECT_EQ(many.Index(), 11);
  EXPECT_EQ(control->RightButton->Period, 40);
  control->RightButton->OnRelease(ZPoint{});
  EXPECT_FALSE(control->RightButton->IsRepeating());
  control->LeftButton->OnPress(ZPoint{});
  control->LeftButton->OnRelease(ZPoint{});
  RunPosted();
  // A press with an immediate release gives a single step, 11 to 10, with no time passing for a
  // repeat.
  EXPECT_EQ(many.Index(), 10);
}

TEST_F(Switcher, TheValueMenuOpensOnTheReleaseNotOnThePress) {
  Make(&list);
  Send(Event(ZControlEvent::kLeftDown, kAt, ZControlEvent::kLeftButton));
  EXPECT_EQ(gMenu.made, 0) << "the press alone opens nothing";
  // Set before the release, because the menu that takes this answer is opened by the release.
  gMenuAnswer = 2;
  Send(Event(ZControlEvent::kLeftUp, kAt));
  EXPECT_EQ(gMenu.texts, (std::vector<std::string>{"Low", "Mid", "High"}));
}

TEST_F(Switcher, CtrlAloneOnARightReleaseResetsAndCtrlShiftOpensTheContextMenu) {
  Make(&list);
  // Moves away from the default index 0, so that a reset can be seen.
  list.SelectItem(2);
  Send(Event(ZControlEvent::kRightDown, kAt, ZControlEvent::kRightButton | ZControlEvent::kControlKey));
  // The press carried Ctrl alone and the release adds Shift. The menu opens and the value stays at
  // 2, so the modifiers of the release decide, not those of the press.
  Send(Event(ZControlEvent::kRightUp, kAt, ZControlEvent::kControlKey | ZControlEvent::kShiftKey));
  EXPECT_EQ(list.Index(), 2);
  EXPECT_EQ(gMenu.texts, (std::vector<std::string>{"Default value"})) << "the context menu";
  // Clears the record of the first click, so the count of menus made below speaks for the second
  // click alone.
  gMenu = testsupport::MenuRecord();
  Send(Event(ZControlEvent::kRightDown, kAt, ZControlEvent::kRightButton | ZControlEvent::kControlKey));
  Send(Event(ZControlEvent::kRightUp, kAt, ZControlEvent::kControlKey));
  EXPECT_EQ(list.Index(), 0);
  EXPECT_EQ(gMenu.made, 0);
}

TEST_F(Switcher, TheWheelStepsDeltaOverANotchOrItsSign) {
  ZNumericValue value(-10000.0, 10000.0, 0.0);
  Make(&value);
  struct Case {
    int32_t delta;
    int32_t steps;
  } cases[] = {{-360, -3}, {30, 1}, {120, 1}, {-60, -1}};
  // Whole notches count as delta / 120: -360 gives -3 and 120 gives 1. A part of a notch would
  // divide to 0, so its sign is used: 30 gives 1 and -60 gives -1.
  for (const Case& c : cases) {
    value.ResetToDefault();
    ZNumericValue reference(-10000.0, 10000.0, 0.0);
    // Stepping a second value by the expected count avoids writing the size of a fine step into
    // the test.
    reference.StepFine(c.steps);
    Send(Event(ZControlEvent::kWheel, kAt, 0, c.delta));
    EXPECT_DOUBLE_EQ(value.Value(), reference.Value()) << c.delta;
  }
  // With a modifier the wheel is the base's.
  value.ResetToDefault();
  Send(Event(ZControlEvent::kWheel, kAt, ZControlEvent::kShiftKey, 120));
  EXPECT_DOUBLE_EQ(value.Value(), 0.0);
}

TEST_F(Switcher, WithoutAValueButtonsWheelAndKeysDoNothing) {
  ZSwitcher* control = Make(nullptr);
  control->SetFocus();
  control->RightButton->OnPress(ZPoint{});
  control->RightButton->OnRelease(ZPoint{});
  RunPosted();
  Send(Event(ZControlEvent::kWheel, kAt, 0, 120));
  Key(ZControlEvent::kUpKey);
  EXPECT_EQ(changes.count, 0);
  // The qualified call asks the base class directly: without a value the switcher shows the base's
  // cursor and not its own.
  EXPECT_EQ(control->GetCursorAt(ZPoint{5, 5}), control->ZValueControl::GetCursorAt(ZPoint{5, 5}));
  // A right release still tells the owner.
  Send(Event(ZControlEvent::kRightDown, kAt, ZControlEvent::kRightButton));
  Send(Event(ZControlEvent::kRightUp, kAt));
  // Read without RunPosted: the notice of a right release is delivered at once. The count of 0
  // above shows that the earlier input sent none.
  EXPECT_EQ(changes.count, 1);
}

TEST_F(Switcher, HelpNamesTheSwitcherAndItsThreeGestures) {
  ZSwitcher* control = Make(&list);
  ZDataNode node(ZString("help"));
  control->ExportHelpInfo(node);
  EXPECT_EQ(node.GetAttributeText(ZHashedName("controlname"), ZString()), ZString("Switcher"));
  int32_t items = 0;
  // Walks the direct sub-items as a linked list and counts by name, so nodes of other names don't
  // disturb the result.
  for (ZDataNode* item = node.SubItems().First(); item != nullptr; item = item->Next())
    items += item->Name() == ZString("controlitem") ? 1 : 0;
  EXPECT_EQ(items, 3);
  EXPECT_EQ(control->GetCursorAt(ZPoint{5, 5}), 4);
}

}  // namespace
}  // namespace switcher_test
