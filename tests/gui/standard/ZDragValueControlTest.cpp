// The drag-value control's arithmetic and gestures, with events injected
// into a window: units per step, drags with their remainder, the wheel,
// the keys, and the clicks that open the value menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZKeywordTable.h"
#include "gui/controls/ZEnumValue.h"
#include "gui/standard/ZDragValueControl.h"
#include "params/ZNumericValue.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZValueControlsFixture.h"

namespace drag_value_control_test {
namespace {

using testsupport::Event;
using testsupport::gMenu;

// Places a control in the fixture's window, sends it mouse, wheel and key events, and reads the
// outcome from the value object the control was given. Mouse gestures travel through the window,
// while keys go straight to the control so that its answer can be checked. A drag turns pixels
// into units, and what does not fill a whole step stays in Remainder for the next move. Menus are
// scripted ones, and gMenu tells how many were made and with which texts.
const char* const kFour[] = {"one", "two", "three", "four"};
const ZKeywordTable kFourNames(kFour);

class DragValue : public testsupport::ValueControlsFixture {
 protected:
  ZDragValueControl* Make(ZValuePart* value) {
    auto* control = new ZDragValueControl(window, ZString("Drag"), value, false);
    // The control covers x 20 to 99 and y 20 to 59, so the press point kAt lies inside it.
    Place(*control, 20, 20, 80, 40);
    return control;
  }
  // A left press at (50, 100), a move to each row up to the pixels, and
  // the release there.
  void Drag(int32_t pixels, uint8_t releaseModifiers = 0) {
    Send(Event(ZControlEvent::kLeftDown, kAt, ZControlEvent::kLeftButton));
    // One move per pixel, so the units have to add up over many small events instead of arriving
    // in one jump.
    for (int32_t k = 1; k <= pixels; ++k) Send(Event(ZControlEvent::kMove, ZPoint{kAt.x, kAt.y - k}));
    // The modifiers belong to the release alone; the press is sent without them, so the gesture
    // begins as a plain drag.
    Send(Event(ZControlEvent::kLeftUp, ZPoint{kAt.x, kAt.y - pixels}, releaseModifiers));
  }
  // Near the lower edge of the control. A drag of 70 pixels ends at y = -15, far above it, and
  // must still count.
  static constexpr ZPoint kAt{50, 55};
};

TEST_F(DragValue, UnitsPerStepFollowTheItemCount) {
  // The units are 1000 divided by the item count in whole numbers, and at least 1: 4 items give
  // 250, 500 give 2, and 1001 would give 0 but gets 1. A count of 0 gives 1 as well.
  struct Case {
    int32_t items;
    int32_t units;
  } cases[] = {{0, 1}, {1, 1000}, {2, 500}, {4, 250}, {500, 2}, {1000, 1}, {1001, 1}};
  for (const Case& c : cases) EXPECT_EQ(ZDragValueControl::UnitsPerStepFor(c.items), c.units) << c.items;
  ZEnumValue four(kFourNames, 0);
  EXPECT_EQ(Make(&four)->UnitsPerStep, 250);
  // A control without a value is allowed and falls back to 1 unit.
  EXPECT_EQ(Make(nullptr)->UnitsPerStep, 1);
}

TEST_F(DragValue, FourItemsMoveOneItemOnTheSixtyThirdPixelLeavingTwoUnits) {
  ZEnumValue four(kFourNames, 0);
  ZDragValueControl* control = Make(&four);
  Send(Event(ZControlEvent::kLeftDown, kAt, ZControlEvent::kLeftButton));
  // A pixel is worth 4 units here, so 62 pixels make 248, just short of the 250 for one item, and
  // all of it is kept.
  Send(Event(ZControlEvent::kMove, ZPoint{kAt.x, kAt.y - 62}));
  EXPECT_EQ(four.Index(), 0) << "248 units";
  EXPECT_EQ(control->Remainder, 248);
  // One more pixel adds 4 to the 248 kept: 252 is one item of 250 with 2 left over.
  Send(Event(ZControlEvent::kMove, ZPoint{kAt.x, kAt.y - 63}));
  EXPECT_EQ(four.Index(), 1);
  EXPECT_EQ(control->Remainder, 2);
  // Esc during the drag goes back to where it began.
  Send(Event(ZControlEvent::kKeyDown, kAt, 0, 0, ZControlEvent::kEscapeKey));
  EXPECT_EQ(four.Index(), 0);
  // The button is still down after Esc, so the release is sent to complete the gesture.
  Send(Event(ZControlEvent::kLeftUp, kAt));
  EXPECT_FALSE(control->IsDragging());
}

TEST_F(DragValue, TheWheelNudgesFourQuarterStepsANotchAtLeastOneNotch) {
  ZNumericValue value(-10000.0, 10000.0, 0.0);  // one quarter step is 5
  ZDragValueControl* control = Make(&value);
  // One notch is a delta of 120 and moves four quarter steps, 4 * 5 = 20. A smaller delta such as
  // 60 counts as a full notch, 240 as two, -360 as three downwards, and 0 moves nothing.
  struct Case {
    int32_t delta;
    double moved;
  } cases[] = {{60, 20}, {120, 20}, {240, 40}, {-360, -60}, {0, 0}};
  for (const Case& c : cases) {
    // Nudges add up, so each case starts again from the default of 0.
    value.ResetToDefault();
    Send(Event(ZControlEvent::kWheel, kAt, 0, c.delta));
    EXPECT_DOUBLE_EQ(value.Value(), c.moved) << c.delta;
  }
  value.ResetToDefault();
  Send(Event(ZControlEvent::kWheel, kAt, ZControlEvent::kShiftKey, 120));
  EXPECT_DOUBLE_EQ(value.Value(), 0.0) << "with a modifier the base has it";
  (void)control;
}

TEST_F(DragValue, KeysSetTheEndsAndNudge) {
  ZNumericValue value(-10000.0, 10000.0, 0.0);
  ZDragValueControl* control = Make(&value);
  // With Ctrl an arrow key moves one quarter step of 5, without it ten times as much. Codes 37 and
  // 40 go down, 39 and 38 go up, and 36 and 35 jump to the two ends.
  struct Case {
    int32_t key;
    uint8_t modifiers;
    double expected;
  } cases[] = {{36, 0, -10000.0}, {35, 0, 10000.0}, {37, 0, -50.0}, {40, ZControlEvent::kControlKey, -5.0},
               {39, 0, 50.0},     {38, ZControlEvent::kControlKey, 5.0}};
  for (const Case& c : cases) {
    value.ResetToDefault();
    EXPECT_EQ(ZControl::SendEvent(*control, Event(ZControlEvent::kKeyDown, kAt, c.modifiers, 0, c.key), false), 1);
    EXPECT_DOUBLE_EQ(value.Value(), c.expected) << c.key;
    // The key-up of a key the control took must be taken as well.
    EXPECT_EQ(ZControl::SendEvent(*control, Event(ZControlEvent::kKeyUp, kAt, c.modifiers, 0, c.key), false), 1);
  }
  // Esc while not dragging is the base handler's: here it does not close
  // the window, so nobody takes it.
  window->CloseOnEscape = false;
  EXPECT_EQ(ZControl::SendEvent(*control, Event(ZControlEvent::kKeyDown, kAt, 0, 0, 27), false), 0);
}

TEST_F(DragValue, ShiftClickOnItemsOpensTheValueMenuNeverAfterADrag) {
  ZEnumValue four(kFourNames, 0);
  ZDragValueControl* control = Make(&four);
  // A drag, released with Shift held: neither text entry nor the menu.
  Drag(70, ZControlEvent::kShiftKey);
  EXPECT_EQ(gMenu.made, 0);
  EXPECT_EQ(control->EditorWindow(), nullptr);
  // The drag did its work: 70 pixels are 280 units, one item of 250 with 30 left over.
  EXPECT_EQ(four.Index(), 1);
  // Shift with a click: the list of all four.
  Send(Event(ZControlEvent::kLeftDown, kAt, ZControlEvent::kLeftButton | ZControlEvent::kShiftKey));
  Send(Event(ZControlEvent::kLeftUp, kAt, ZControlEvent::kShiftKey));
  EXPECT_EQ(gMenu.made, 1);
  EXPECT_TRUE(gMenu.shown);
  EXPECT_EQ(gMenu.texts, (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(control->EditorWindow(), nullptr);
  // The user picks "four".
  static_cast<testsupport::ScriptedMenu*>(control->ListMenu())->Choose(3);
  // Entries are counted from 0, so the choice 3 is the fourth name.
  EXPECT_EQ(four.Index(), 3);
}

TEST_F(DragValue, ARightClickOpensOnlyTheParameterMenuCtrlWithItResets) {
  ZNumericValue value(-10000.0, 10000.0, 0.0);
  Make(&value);
  // Moved away from the default, so that an unwanted reset by the plain right click would be
  // noticed.
  value.SetNormalized(0.9);
  Send(Event(ZControlEvent::kRightDown, kAt, ZControlEvent::kRightButton));
  Send(Event(ZControlEvent::kRightUp, kAt));
  EXPECT_EQ(gMenu.made, 1);
  EXPECT_EQ(gMenu.texts, (std::vector<std::string>{"Default value"}));
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.9);
  Send(Event(ZControlEvent::kRightDown, kAt, ZControlEvent::kRightButton | ZControlEvent::kControlKey));
  Send(Event(ZControlEvent::kRightUp, kAt, ZControlEvent::kControlKey));
  // Still the one menu of the first click: with Ctrl none is made. The default 0 lies in the
  // middle of -10000 to 10000, which is 0.5 normalised.
  EXPECT_EQ(gMenu.made, 1);
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5);
}

TEST_F(DragValue, HelpLinesAndCursors) {
  ZEnumValue four(kFourNames, 0);
  ZDragValueControl* control = Make(&four);
  ZDataNode node(ZString("help"));
  control->ExportHelpInfo(node);
  EXPECT_EQ(node.CountSubItemsRecursive(ZString("controlitem")), 7);
  control->ValueFlags &= static_cast<uint8_t>(~ZValueControl::kTextEntryFlag);
  // A second, empty node, because exporting into the first would leave the earlier lines in the
  // count.
  ZDataNode without(ZString("help"));
  control->ExportHelpInfo(without);
  EXPECT_EQ(without.CountSubItemsRecursive(ZString("controlitem")), 6) << "no text-entry line";
  EXPECT_EQ(control->GetCursorAt(ZPoint{}), 11);
  control->DragFlags |= ZDragValueControl::kHorizontalDrag;
  EXPECT_EQ(control->GetCursorAt(ZPoint{}), 12);
  // Both drag flags are set from here on, so the next check shows that stepping by clicks decides
  // the cursor before the drag direction does.
  control->DragFlags |= ZDragValueControl::kClickStepsItems;
  EXPECT_EQ(control->GetCursorAt(ZPoint{}), 4);
}

}  // namespace
}  // namespace drag_value_control_test
