// The value-control base: its caption from the value, the interval put in
// order, item steps, the right-button rule and the parameter menu, taps,
// and the value's state in a window state node.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZKeywordTable.h"
#include "gui/controls/ZEnumValue.h"
#include "gui/controls/ZValueControl.h"
#include "params/ZNumericValue.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZValueControlsFixture.h"

namespace value_control_test {
namespace {

using testsupport::Event;
using testsupport::gMenu;
using testsupport::ListedValue;

class ValueControl : public testsupport::ValueControlsFixture {
 protected:
  // UpdateText runs first, so asking for the caption is not a plain read: it can swap the ends of
  // an interval and raise Changed. The tests below count on that.
  std::string Caption(ZValueControl& c) {
    c.UpdateText();
    return zplatform::ToUtf8(c.GetContent(0, 0, nullptr).GetText());
  }
};

TEST_F(ValueControl, AnIntervalOutOfOrderIsPutInOrderOnceUnlessItMayStayUnordered) {
  // Both passes use the same numbers; only the flag differs, so any difference in the outcome
  // comes from it.
  for (const bool unordered : {false, true}) {
    SCOPED_TRACE(unordered ? "bit 6 set" : "bit 6 clear");
    // The control owns both values, so deleting it at the end of the pass frees them as well. The
    // pointers stay usable until then for setting positions directly.
    auto* low = new ZNumericValue(0.0, 10.0, 2.0);
    auto* high = new ZNumericValue(0.0, 10.0, 8.0);
    auto* control = new ZValueControl(window, ZString("Range"), low, true, high, true);
    if (unordered) control->ValueFlags |= ZValueControl::kUnorderedIntervalFlag;
    ChangeCounter changes;
    control->Changed.AddListener(&changes, &ChangeCounter::OnChanged);
    EXPECT_EQ(Caption(*control), "2.00 .. 8.00");
    EXPECT_EQ(changes.count, 0) << "in order: nothing to tell";
    // In the range 0 to 10 this makes the lower end 9 and the upper end 1. Setting the values
    // directly swaps nothing yet; that waits for the next UpdateText.
    low->SetNormalized(0.9);
    high->SetNormalized(0.1);
    if (unordered) {
      EXPECT_EQ(Caption(*control), "9.00 .. 1.00");
      EXPECT_EQ(changes.count, 0);
    } else {
      EXPECT_EQ(Caption(*control), "1.00 .. 9.00");
      EXPECT_EQ(changes.count, 1) << "both swapped, the owner told once";
      // The second refresh finds the ends in order, so the count below stays at 1.
      EXPECT_EQ(Caption(*control), "1.00 .. 9.00");
      EXPECT_EQ(changes.count, 1);
    }
    EXPECT_EQ(control->GetContent(0, 0, nullptr).get()->textFlags, 25);
    delete control;
  }
}

// Counts the caption's replacements (each one invalidates the control).
class CountingControl : public ZValueControl {
 public:
  using ZValueControl::ZValueControl;
  // Counts without calling the base, so the number is purely how often a new caption was set.
  void OnContentSet(ZControlContentRef&) override { ++replaced; }
  int32_t replaced = 0;
};

TEST_F(ValueControl, ThePaintsRefreshOfTheTextReplacesTheCaptionOnlyWhenItChanged) {
  ZNumericValue value(0.0, 10.0, 5.0);
  CountingControl control(window, ZString("Gain"), &value, false);
  // Counting starts here, so captions set while the control was being made stay out of it.
  control.replaced = 0;
  for (int32_t i = 0; i < 3; ++i) control.UpdateText();
  // UpdateText is part of painting. If it replaced an equal caption, each paint would invalidate
  // the control and ask for the next one.
  EXPECT_EQ(control.replaced, 0) << "a paint that changes nothing asks for no paint";
  value.SetNormalized(0.7);
  control.UpdateText();
  control.UpdateText();
  // The first refresh after the change replaces the caption; the second finds "7.00" already
  // there.
  EXPECT_EQ(control.replaced, 1);
  EXPECT_EQ(zplatform::ToUtf8(control.ValueText), "7.00");
}

TEST_F(ValueControl, WithoutAValueTheCaptionIsEmpty) {
  ZValueControl control(window, ZString("None"));
  EXPECT_EQ(Caption(control), "");
  // 0xB9 is 1011 1001 in binary: bits 0, 3, 4, 5 and 7, one for each name in the message. Bit 6 is
  // clear, so an interval is put in order by default.
  EXPECT_EQ(control.ValueFlags, 0xB9) << "horizontal bar, value menu, text entry, value button, grouped menu";
  EXPECT_EQ(control.AlphaAmount, 0) << "no value bar";
}

TEST_F(ValueControl, StepItemWrapsBothWaysOnlyForOneEnumeratedValue) {
  ListedValue five({"a", "b", "c", "d", "e"});
  ZValueControl control(window, ZString("Items"), &five, false);
  ChangeCounter changes;
  control.Changed.AddListener(&changes, &ChangeCounter::OnChanged);
  // The value starts at item 0, so one step back wraps to 4, the last of five, and the step
  // forward below wraps from 4 to 0.
  control.StepItem(-1);
  EXPECT_EQ(five.Item(), 4);
  control.StepItem(1);
  EXPECT_EQ(five.Item(), 0);
  EXPECT_EQ(changes.count, 2);
  EXPECT_EQ(Caption(control), "a");

  ListedValue other({"x", "y"});
  // A second value alone makes the control an interval. The field is set directly and cleared
  // again below, before other goes out of scope.
  control.SecondValue = &other;
  control.StepItem(1);
  EXPECT_EQ(five.Item(), 0) << "an interval does not step";
  control.SecondValue = nullptr;
  ZNumericValue continuous(0.0, 1.0, 0.3);
  // SetValue replaces the five-item value, which the control did not own, so five can still be
  // read afterwards.
  control.SetValue(&continuous, false);
  control.StepItem(1);
  EXPECT_DOUBLE_EQ(continuous.GetNormalized(), 0.3) << "a continuous value does not step";
  // Still the 2 from the first two steps: neither the refused steps nor SetValue raised Changed.
  EXPECT_EQ(changes.count, 2);
}

// The modifiers must equal Ctrl exactly; testing for the Ctrl bit alone would also reset on
// Ctrl+Shift and Ctrl+Alt.
TEST_F(ValueControl, CtrlAloneWithTheRightButtonResetsAnythingElseOpensTheMenu) {
  ZNumericValue value(0.0, 10.0, 5.0);
  ZValueControl control(window, ZString("Gain"), &value, false);
  struct Case {
    uint8_t modifiers;
    bool menu;
  } cases[] = {
      {ZControlEvent::kControlKey, false},
      {ZControlEvent::kControlKey | ZControlEvent::kShiftKey, true},
      {ZControlEvent::kControlKey | ZControlEvent::kAltKey, true},
      {0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.modifiers));
    // Each case starts away from the default of 5 in 0 to 10, position 0.5, so that a reset shows.
    value.SetNormalized(0.9);
    // Cleared for each case, so made counts this event's menu alone.
    gMenu = testsupport::MenuRecord();
    const ZControlEvent right = Event(ZControlEvent::kRightUp, ZPoint{}, c.modifiers);
    const bool answered = control.ResetToDefault(&right);
    EXPECT_EQ(gMenu.made, c.menu ? 1 : 0);
    if (!c.menu) {
      EXPECT_TRUE(answered);
      EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5) << "the default";
    } else {
      // The fixture sets the scripted answer to -1, which stands for no choice. The result
      // therefore tells whether something was reset, not whether a menu was shown.
      EXPECT_FALSE(answered) << "the menu closed without a choice";
      EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.9);
    }
  }
}

TEST_F(ValueControl, TheParameterMenuOffersHelpOnlyWithAHelpText) {
  ZNumericValue value(0.0, 10.0, 5.0);
  ZValueControl control(window, ZString("Gain"), &value, false);
  value.SetNormalized(0.2);
  // The scripted menu returns this as the chosen id, and 1 is the id of "Default value", so the
  // call both shows the menu and resets the value.
  testsupport::gMenuAnswer = 1;
  EXPECT_TRUE(control.ShowParameterMenu());
  EXPECT_EQ(gMenu.texts, (std::vector<std::string>{"Default value"}));
  EXPECT_EQ(gMenu.helps, (std::vector<std::string>{"Resets the parameter to its default value."}));
  EXPECT_EQ(gMenu.icons, (std::vector<int32_t>{116}));
  EXPECT_EQ(gMenu.ids, (std::vector<int64_t>{1}));
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5);

  // The entries of the first menu would otherwise come before these, and the index 1 used below
  // would not be the help item.
  gMenu = testsupport::MenuRecord();
  control.HelpText = ZString("The gain.");
  testsupport::gMenuAnswer = -1;
  EXPECT_FALSE(control.ShowParameterMenu());
  EXPECT_EQ(gMenu.texts, (std::vector<std::string>{"Default value", "Help"}));
  EXPECT_EQ(gMenu.helps[1], "Displays information about the parameter.");
  EXPECT_EQ(gMenu.icons[1], 30);
  EXPECT_EQ(gMenu.ids[1], 2);
}

TEST_F(ValueControl, AnAltReleaseWithoutAPressDoesNothing) {
  ZNumericValue value(0.0, 10.0, 5.0);
  ZValueControl control(window, ZString("Time"), &value, false);
  ChangeCounter changes;
  control.Changed.AddListener(&changes, &ChangeCounter::OnChanged);
  // The tap's start is static, shared by all value controls, and 0 means no press is pending. A
  // test that left a press open would break this precondition for a later one.
  ASSERT_EQ(ZValueControl::TapStart(), 0);
  // A release with no start has no length to measure, so it ends before the value or the owner is
  // touched.
  control.Tap(false, false);
  EXPECT_EQ(changes.count, 0);
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5);
  // A press and its release: a plain number takes no period, the owner
  // still hears of it.
  control.Tap(true, false);
  EXPECT_NE(ZValueControl::TapStart(), 0);
  control.Tap(false, false);
  // The release clears the start, so a second release would again count as one without a press.
  EXPECT_EQ(ZValueControl::TapStart(), 0);
  EXPECT_EQ(changes.count, 1);
}

// The names double as the expected captions in the test below, where the index picks the entry.
const char* const kModes[] = {"low", "mid", "high"};
const ZKeywordTable kModeNames(kModes);

TEST_F(ValueControl, StateSelectsAnItemOnlyWhenItNamesOne) {
  // A three-name value: an index outside its table would read past it.
  ZEnumValue three(kModeNames, 0);
  ZValueControl control(window, ZString("Mode"), &three, false);
  struct Case {
    const char* what;
    const char* selected;  // null: no attribute
    int32_t expected;
  } cases[] = {
      {"selected 2 wins over Value", "2", 2},
      {"selected 1000 loads as if absent", "1000", 1},
      {"selected -1 loads as if absent", "-1", 1},
      {"no attribute: the Value sub-item", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts at item 0, which none of them expects, so a load that did nothing would
    // fail.
    three.SetIndex(0);
    ZDataNode node(ZString("Mode"));
    if (c.selected != nullptr) node.SetAttribute(ZHashedName("selected"), ZVariant(std::stoi(c.selected)));
    // The sub-item always names "mid", index 1. An outcome of 1 therefore means that selected was
    // passed over, and 2 that it was used.
    node.ProvideSubItem(ZString("Value"))->SetAttribute(ZHashedName("value"), ZVariant(ZString("mid")));
    control.LoadState(node);
    EXPECT_EQ(three.Index(), c.expected);
    EXPECT_EQ(Caption(control), kModes[c.expected]);
  }
  // Saving writes the value's own keys under "Value"; a default value
  // leaves nothing there, and the sub-item goes again.
  ZDataNode saved(ZString("Mode"));
  three.SetIndex(2);
  EXPECT_TRUE(control.SaveState(saved));
  ASSERT_NE(saved.FindSubItem(ZString("Value")), nullptr);
  // The value was made with index 0, so the default is "low", and there is nothing left to save.
  three.ResetToDefault();
  ZDataNode empty(ZString("Mode"));
  control.SaveState(empty);
  // Loading an empty node and loading a saved default should look alike, so no bare "Value" entry
  // may stay behind.
  EXPECT_EQ(empty.FindSubItem(ZString("Value")), nullptr);
}

}  // namespace
}  // namespace value_control_test
