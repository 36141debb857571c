// The panel builder over test layouts, headless: the GUI variant, the
// background, the element keys common to all controls, the placement
// records and the element errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZImageRegistry.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZValueControl.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/ZPresetNameControl.h"
#include "gui/editor/templates/ZKnobTemplate.h"
#include "gui/editor/templates/ZOrderTemplate.h"
#include "gui/editor/templates/ZSwitchTemplate.h"
#include "gui/editor/templates/ZXYPadTemplate.h"
#include "plugin/ZPluginConfiguration.h"
#include "system/ZModule.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "tests/product/ZProductPresetFixture.h"

namespace plugin_editor_builder_test {
namespace {

// Gives each test an editor without a parent window and a registry with one picture, "panel".
// Build turns a layout text into controls on that editor and hands a build error back as text, so
// a test can compare it with the full message or with an empty one.
class Builder : public PresetFixture {
 protected:
  void SetUp() override {
    PresetFixture::SetUp();
    // The size matters to the tests: a control without a size key ends at 399, and a panel at zoom
    // 0.5 is 200 wide.
    ZBitmap bitmap(400, 400);
    bitmap.Fill(ZColor(0xFF303030u));
    const ZString path = zplatform::FromUtf8(folder.Path("panel.png"));
    // The entry is initialised from a path, so the picture goes through a real PNG file in the
    // fixture's folder.
    bitmap.SavePNGFile(path);
    auto* entry = new ZImageEntry;
    entry->InitFromFile(path, ZColorFilter());
    registry.Add(ZString("panel"), entry);
    editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
  }
  void TearDown() override {
    // The editor refers to the plug-in, so it goes before the base fixture takes the plug-in down.
    editor.reset();
    PresetFixture::TearDown();
  }
  // Builds the layout text; the message of the error, or "".
  std::string Build(const std::string& xml) {
    // Kept in a member and not in a local, because the node must outlive the call: SwitchToNextGUI
    // rebuilds the panel later without being given a layout again.
    layout = std::make_unique<ZDataNode>();
    ZBlockStream stream;
    stream.Attach(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int64_t>(xml.size()));
    // Outside the try block, so a layout text that cannot be parsed fails the test and is not
    // mistaken for a build error.
    layout->LoadFromStream(stream);
    try {
      editor->BuildFromLayout(layout.get(), &registry);
    } catch (const ZException& e) {
      // Other exception types pass through and fail the test. Views placed before the error stay
      // in the editor.
      return zplatform::ToUtf8(e.Message());
    }
    return "";
  }

  // Declared before the editor, so it is destroyed after it: members go in reverse order.
  ZImageRegistry registry;
  std::unique_ptr<ZDataNode> layout;
  std::unique_ptr<ZPluginEditor> editor;
};

// Variant 5 of 2 is 5 % 2 = 1, so the GUI1 node is built, with its own background and its own
// elements in place of the root's.
TEST_F(Builder, TheVariantIsTheStoredNumberModuloTheCount) {
  plugin->Document().GuiVariant = 5;
  EXPECT_EQ(Build(R"(<layout Background="none" GUICount="2"><GUI1 Background="panel">)"
                  R"(<control target="1" pos="10;20" image="panel"/></GUI1></layout>)"),
            "");
  // The reduced number is written back to the document, so the stored 5 becomes 1.
  EXPECT_EQ(plugin->Document().GuiVariant, 1);
  ASSERT_EQ(editor->Placements().size(), 1u);
  EXPECT_EQ(editor->Placements()[0].rect.left, 10);
  EXPECT_EQ(editor->Placements()[0].rect.top, 20);
  EXPECT_EQ(editor->ControlType, 1) << "nobackground";
  EXPECT_EQ(editor->ZoomX, 0.5);
}

// Covers three keys at once: the position and size, the sort index, and a type that no template
// handles. An unknown type is skipped without an error, and the elements after it are still built.
TEST_F(Builder, ElementsArePlacedSortedAndSkippedByTheirKeys) {
  EXPECT_EQ(Build(R"(<layout Background="panel">)"
                  R"(<control target="1" pos="5,6" size="100,40" sortindex="2" image="panel"/>)"
                  R"(<control target="2" type="nosuchtype" pos="1,1"/>)"
                  R"(<control target="3" sortindex="1" image="panel"/></layout>)"),
            "");
  // Placements keep the order of the layout text, while the editor's children are in sort order.
  // So target 1 is placement 0 but child 1, and target 3 is placement 1 but child 0.
  ASSERT_EQ(editor->Placements().size(), 2u) << "the unknown type builds nothing";
  const ZRect r = editor->Placements()[0].rect;
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);
  // Right and bottom are inclusive: 5 + 100 - 1 = 104, and 6 + 40 - 1 = 45.
  EXPECT_EQ(r.right, 104);
  EXPECT_EQ(r.bottom, 45);
  const ZRect own = editor->Placements()[1].rect;
  EXPECT_EQ(own.left, 0) << "no pos: at 0, 0";
  EXPECT_EQ(own.right, 399) << "no size: the size the control reports";
  EXPECT_EQ(own.bottom, 399);
  ASSERT_EQ(editor->Children().size(), 2u);
  EXPECT_EQ(zplatform::ToUtf8(editor->Children()[0]->Name()), "3") << "sort index 1 first";
  EXPECT_EQ(zplatform::ToUtf8(editor->Children()[1]->Name()), "1");
  // Targets count from 1 and the macro list from 0, so target 1 is entry 0.
  EXPECT_EQ(editor->Children()[1]->FindBoundParameter(), plugin->MultiParameterList[0]->ValueParameter());
}

// One element for each template row, then two plain knobs: target 4 on a stepped macro and target
// 1 on a continuous one. Each is checked for the parameter it is bound to.
TEST_F(Builder, EachTemplateRowBindsItsMacroControl) {
  EXPECT_EQ(Build(R"(<layout Background="panel">)"
                  R"(<control target="1" type="image" image="panel"/>)"
                  R"(<control target="2" type="units" size="80,20"/>)"
                  R"(<control target="3" type="slider" size="20,80"/>)"
                  R"(<control type="text" text="WIDTH" size="60,20"/>)"
                  R"(<control target="0" type="text" text="OUT" size="60,20"/>)"
                  R"(<control target="4" type="switch" image="panel"/>)"
                  R"(<control target="4" image="panel"/><control target="1" image="panel"/></layout>)"),
            "");
  // Takes the place of the element in the layout text, from 0, and not its target number: bound(5)
  // is the switch on target 4.
  const auto bound = [&](size_t i) { return editor->Placements()[i].control->FindBoundParameter(); };
  ASSERT_EQ(editor->Placements().size(), 8u);
  EXPECT_EQ(bound(5), plugin->MultiParameterList[3]->ValueParameter());
  // A precondition of the text entry checks below; if this macro were continuous, they would
  // compare two knobs of the same kind.
  ASSERT_GT(Macro(3).GetValueCount(), 0) << "W Mode is stepped";
  const auto* stepped = dynamic_cast<ZValueControl*>(editor->Placements()[6].control);
  const auto* continuous = dynamic_cast<ZValueControl*>(editor->Placements()[7].control);
  ASSERT_NE(stepped, nullptr);
  ASSERT_NE(continuous, nullptr);
  EXPECT_FALSE(stepped->OffersTextEntry()) << "a stepped macro's knob is not typed in";
  EXPECT_TRUE(continuous->OffersTextEntry());
  EXPECT_EQ(bound(0), plugin->MultiParameterList[0]->ValueParameter()) << "the image follows its macro";
  EXPECT_EQ(editor->Placements()[0].scaleX, nullptr) << "an image has no scale pair";
  EXPECT_EQ(bound(1), plugin->MultiParameterList[1]->ValueParameter());
  EXPECT_NE(editor->Placements()[1].scaleX, nullptr);
  EXPECT_EQ(bound(2), plugin->MultiParameterList[2]->ValueParameter());
  EXPECT_EQ(bound(3), nullptr) << "a text without a target";
  // Target 0 is accepted on a text, which then stays unbound. On a knob the same target is an
  // error, as LayoutErrorsNameTheElement checks.
  EXPECT_EQ(bound(4), nullptr) << "a text whose target is out of range has no macro";
}

// A follower is linked only to the control built directly before it, and only if that is a knob or
// a slider. The layout puts an image, a skipped element, a slider and an action button in between
// to show which of them break the chain.
TEST_F(Builder, ControlsTakeTheirMacrosHelpAndAFollowerFollowsTheKnobOrSliderJustBefore) {
  // The line break in the text comes out as a paragraph tag in the control's help.
  Macro(0).Info = ZString("Spreads the image.\nWider.");
  Macro(1).Info = ZString("Moves it back.");
  Macro(1).GenerateDoc = false;
  ASSERT_EQ(Build(R"(<layout Background="panel">)"
                  R"(<control target="1" image="panel"/>)"                       // 0 knob
                  R"(<control target="2" image="panel" followprevctrl="1"/>)"    // 1 follows 0
                  R"(<control target="1" type="image" image="panel"/>)"          // 2
                  R"(<control target="2" image="panel" followprevctrl="1"/>)"    // 3 follows nothing
                  R"(<control target="1" type="nosuchtype"/>)"                   // skipped
                  R"(<control target="2" image="panel" followprevctrl="1"/>)"    // 4 follows 3
                  R"(<control target="2" type="slider" size="20,80"/>)"          // 5 slider
                  R"(<control target="1" image="panel" followprevctrl="1"/>)"    // 6 follows 5
                  R"(<control target="undo" image="panel"/>)"                    // 7 action
                  R"(<control target="1" image="panel" followprevctrl="1"/>)"    // 8 follows nothing
                  R"(<control target="2" type="set" value="0.5" size="20,20" image="panel"/></layout>)"),  // 9
            "");
  const auto& placed = editor->Placements();
  // Eleven elements make ten placements. The skipped one takes no index, which the numbers beside
  // the layout allow for.
  ASSERT_EQ(placed.size(), 10u);
  const auto knob = [&](size_t i) { return dynamic_cast<ZKnobTemplate*>(placed[i].control); };
  // Every index that is dereferenced below is checked first, since the cast gives null for a
  // control that is not a knob.
  for (const size_t i : {0u, 1u, 3u, 4u, 6u, 8u}) ASSERT_NE(knob(i), nullptr) << i;
  EXPECT_EQ(knob(1)->Leader, knob(0));
  // The link is kept on both sides, and both are checked: the follower names its leader and the
  // leader its follower.
  EXPECT_EQ(knob(0)->Follower, knob(1));
  EXPECT_EQ(knob(3)->Leader, nullptr) << "right after an image";
  EXPECT_EQ(knob(4)->Leader, knob(3)) << "an element skipped for its type changes nothing";
  EXPECT_EQ(knob(3)->Follower, knob(4));
  EXPECT_EQ(knob(6)->Leader, placed[5].control) << "a slider leads too";
  EXPECT_EQ(knob(8)->Leader, nullptr) << "right after an action button";
  EXPECT_EQ(knob(0)->ValueTextSource, Macro(0).ValueParameter()) << "the macro's own value text";

  EXPECT_EQ(zplatform::ToUtf8(placed[0].control->HelpText), "Spreads the image.<p>Wider.");
  EXPECT_TRUE(placed[0].control->DescribedInManual);
  // Macro 2 does have a help text, as the slider at 5 shows, so the empty text here comes from
  // following.
  EXPECT_TRUE(placed[1].control->HelpText.IsEmpty()) << "a follower keeps the help its leader shows";
  EXPECT_TRUE(placed[2].control->HelpText.IsEmpty()) << "an image takes no help";
  EXPECT_EQ(zplatform::ToUtf8(placed[5].control->HelpText), "Moves it back.");
  EXPECT_FALSE(placed[5].control->DescribedInManual) << "the macro's GenerateDoc off";
  EXPECT_TRUE(placed[9].control->HelpText.IsEmpty()) << "a set-value button takes no help";
}

// Two switches on trigger macros that differ only in the Randomizer flag. Whether a click draws
// new values is read from the number of undo steps.
TEST_F(Builder, ARandomizingTriggersSwitchRandomizesItsLinksAtEachClick) {
  for (const int32_t i : {0, 1}) Macro(i).Mode = ZMultiParameter::kTrigger;
  Macro(0).Randomizer = true;  // Width randomizes, Depth only triggers
  ASSERT_EQ(Build(R"(<layout Background="panel"><control target="1" type="switch" image="panel"/>)"
                  R"(<control target="2" type="switch" image="panel"/></layout>)"),
            "");
  ASSERT_EQ(editor->Placements().size(), 2u);
  // Recording has to be on, or the undo count would stay the same for both switches and tell
  // nothing.
  plugin->SetUndoRecording(true);
  const auto click = [&](size_t i) {
    ZControlNotice notice{nullptr, editor->Placements()[i].control};
    // Runs the click listeners at once, without a mouse event and without waiting for the pending
    // events.
    editor->Placements()[i].control->LeftClicked.ExecuteImmediately(&notice);
  };
  const int32_t before = plugin->UndoHistory().Count();
  click(1);
  EXPECT_EQ(plugin->UndoHistory().Count(), before) << "a trigger without the randomizer draws nothing";
  click(0);
  EXPECT_EQ(plugin->UndoHistory().Count(), before + 1) << "one undo step, then new link values";
}

// Walks the menu up and down by wheel and by clicks in its arrow bands. Each move must land on the
// grid of the macro's own steps and stop at both ends without wrapping round.
TEST_F(Builder, AMenuOverASteppedMacroStepsItsStepsByBandsAndWheel) {
  // W Mode's value part is continuous; the menu steps the macro's own steps.
  ASSERT_EQ(Build(R"(<layout Background="panel">)"
                  R"(<control target="4" type="menu" size="100,20" arrowwidth="20"/></layout>)"),
            "");
  ASSERT_EQ(editor->Placements().size(), 1u);
  ZControl& menu = *editor->Placements()[0].control;
  // Gives the menu a known area: with arrow bands 20 wide, x = 0 lies in the left band and x = 99
  // in the right one.
  menu.SetBounds(0, 0, 100, 20);
  const int32_t n = Macro(3).GetValueCount();
  // With fewer than three steps, step 1 would already be the last and the step up by a click could
  // not be seen.
  ASSERT_GE(n, 3);
  ZParameter& value = *Macro(3).ValueParameter();
  // Turns the value back into a step number: with three steps, 0.5 * 2 gives step 1. Rounding
  // absorbs small errors, so the exact grid value is checked separately.
  const auto step = [&] { return static_cast<int32_t>(std::lrint(value.GetNormalized() * (n - 1))); };
  value.SetNormalized(0.0);
  const auto wheel = [&](int32_t delta) {
    ZControlEvent e;
    e.type = ZControlEvent::kWheel;
    e.x = e.y = 1;
    // One notch of the wheel is 120, so a multiple of it is a spin of several notches in a single
    // event.
    e.value = delta;
    return ZControl::SendEvent(menu, e, false);
  };
  const auto click = [&](int32_t x) {
    ZControlEvent e;
    e.type = ZControlEvent::kLeftDown;
    e.x = x;
    e.y = 10;
    return ZControl::SendEvent(menu, e, false);
  };
  EXPECT_EQ(wheel(120), 1);
  EXPECT_EQ(step(), 1) << "one notch, one step";
  EXPECT_NEAR(value.GetNormalized(), 1.0 / (n - 1), 1e-9) << "on the step grid";
  EXPECT_NEAR(MacroValue(3), 1.0 / (n - 1), 1e-9) << "the macro control follows its menu";
  // Starts from step 1, where the wheel left it, so the click leads to step 2.
  EXPECT_EQ(click(99), 1);
  EXPECT_EQ(step(), std::min(2, n - 1)) << "the right band steps up";
  EXPECT_EQ(click(0), 1);
  EXPECT_EQ(step(), 1) << "the left band steps down";
  // Forty notches down from step 1 in one event. The result must be held at 0; a wrap would end on
  // some other step.
  wheel(-120 * 40);
  EXPECT_EQ(step(), 0) << "a fast spin stops at the first step";
  wheel(-120);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(wheel(120 * 400), 1);
  EXPECT_EQ(step(), n - 1) << "and at the last";
}

// The pad binds two macros. It is then built again over a macro in Banks mode, where it shows a
// captioned point for each bank, and at last with second targets that name no macro.
TEST_F(Builder, AnXYPadTakesItsSecondAxisFromTarget2AndABanksMacrosPoints) {
  ASSERT_EQ(Build(R"(<layout Background="panel"><control target="1" target2="2" type="xypad" image="panel")"
                  R"( size="100,100"/></layout>)"),
            "");
  ASSERT_EQ(editor->Placements().size(), 1u);
  auto* pad = dynamic_cast<ZXYPadTemplate*>(editor->Placements()[0].control);
  ASSERT_NE(pad, nullptr);
  EXPECT_NE(editor->Placements()[0].scaleX, nullptr);
  // The axes hold the value parts inside the macros' parameters, while FindBoundParameter answers
  // the parameter itself.
  EXPECT_EQ(pad->Value, Macro(0).ValueParameter()->GetValuePart());
  EXPECT_EQ(pad->SecondValue, Macro(1).ValueParameter()->GetValuePart());
  EXPECT_EQ(pad->FindBoundParameter(), Macro(1).ValueParameter()) << "the second binding is in the PARA entry";
  EXPECT_FALSE(pad->ShowPointCaptions) << "not a Banks macro: the plain pad";

  // Five banks, the fourth unnamed: five points, the fourth captioned D.
  ZMultiParameter& banks = Macro(2);
  // The mode, the count and the names are all set before the build, which makes the points and
  // their captions from them.
  banks.Mode = ZMultiParameter::kBanks;
  banks.SetBankCount(5);
  banks.XYPad4Banks = true;
  banks.BankNames = {ZString("Soft"), ZString("Wide"), ZString("Deep"), ZString(), ZString("High")};
  ASSERT_EQ(Build(R"(<layout Background="panel"><control target="3" target2="4" type="xypad" image="panel")"
                  R"( size="100,100"/></layout>)"),
            "");
  // The same editor is built again, so the pad is fetched anew; the pointer from the first build
  // must not be used any more.
  pad = dynamic_cast<ZXYPadTemplate*>(editor->Placements().back().control);
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->FindBoundParameter(), Macro(3).ValueParameter());
  ASSERT_EQ(pad->PointCount(), 5);
  EXPECT_EQ(zplatform::ToUtf8(pad->PointCaptions[0].GetText()), "Soft");
  EXPECT_EQ(zplatform::ToUtf8(pad->PointCaptions[3].GetText()), "D");
  EXPECT_EQ(zplatform::ToUtf8(pad->PointCaptions[4].GetText()), "High");

  const int32_t n = static_cast<int32_t>(plugin->MultiParameterList.size());
  const std::string count = std::to_string(n);
  // The message gives the index counted from 0 next to the text as it was written, so target2 "99"
  // is reported as 98 and "0" as -1.
  struct Case {
    const char* target2;
    std::string message;
  } const cases[] = {
      {"0", "XY pad attached to multiparameter -1 by specifying '0' (mp count is " + count + ")."},
      {"", "XY pad attached to multiparameter -1 by specifying '' (mp count is " + count + ")."},
      {"99", "XY pad attached to multiparameter 98 by specifying '99' (mp count is " + count + ")."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Build(std::string(R"(<layout Background="panel"><control target="1" type="xypad" image="panel" )") +
                    "target2=\"" + c.target2 + "\"/></layout>"),
              "Error loading control 1 of type xypad.\n\nError: " + c.message)
        << c.target2;
  }
}

// Counts change notices. A listener is registered as an object with a member function, hence the
// receiver base class.
class OrderChanges : public ZEventReceiver {
 public:
  void OnChange(ZControlNotice*) { ++changes; }
  int32_t changes = 0;
};

// The enable parameters match the items by position, and there must be exactly one for each item.
// Both the comma and the semicolon separate the numbers, as "1,2;3" shows.
TEST_F(Builder, AnOrderBindsItsEnableParametersAndTellsReordersAsChanges) {
  ASSERT_EQ(Build(R"(<layout Background="panel"><control target="1" type="order" size="120,40")"
                  R"( items="Width;Depth;Height" enableparams="1,2;3"/></layout>)"),
            "");
  ASSERT_EQ(editor->Placements().size(), 1u);
  auto* order = dynamic_cast<ZOrderTemplate*>(editor->Placements()[0].control);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->Plugin, plugin);
  ASSERT_EQ(order->EnableParameters.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(order->EnableParameters[i], Macro(static_cast<int32_t>(i)).ValueParameter()) << i;
  // The order itself is bound to its target, apart from the parameters that enable its items.
  EXPECT_EQ(order->FindBoundParameter(), Macro(0).ValueParameter());
  OrderChanges changes;
  order->Changed.AddListener(&changes, &OrderChanges::OnChange);
  ZControlNotice notice;
  notice.control = order;
  // Raises only the order's own event. The listener sits on Changed, so the count shows that the
  // build has connected the two.
  order->OnOrderChanged.ExecuteImmediately(&notice);
  EXPECT_EQ(changes.changes, 1) << "a reorder reaches the change listeners";

  const std::string count = std::to_string(plugin->MultiParameterList.size());
  // The first two lists have four and two numbers for three items. The other two have the right
  // count but contain a number that names no macro, given in the message as an index from 0.
  struct Case {
    const char* params;
    std::string message;
  } const cases[] = {
      {"1,2;3;4", "Order has incorrect number of enableparams."},
      {"1,2", "Order has incorrect number of enableparams."},
      {"1,0,2", "Control attached to multiparameter -1 (mp count is " + count + ")."},
      {"1,2,99", "Control attached to multiparameter 98 (mp count is " + count + ")."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Build(std::string(R"(<layout Background="panel"><control target="1" type="order" size="120,40" )") +
                    R"(items="Width;Depth;Height" enableparams=")" + c.params + "\"/></layout>"),
              "Error loading control 1 of type order.\n\nError: " + c.message)
        << c.params;
  }
}

// A group is the part of a macro's name after the hash sign, or the whole name if there is none,
// and case does not matter: "A#Dyn", "dyn" and "Switch#DYN" are one group.
TEST_F(Builder, AGroupSwitchLeadsTheMacrosOfItsGroupBesideItAndEnablesThem) {
  // Macros 7 to 9 one group "Dyn" led by 9 (a group switch), 10 another.
  Macro(6).Name = ZString("A#Dyn");
  Macro(7).Name = ZString("dyn");
  Macro(8).Name = ZString("Switch#DYN");
  Macro(8).EditorMode = ZPluginEditor::kGroupSwitchKind;
  Macro(9).Name = ZString("Other");
  // Macro 9, the group switch, gets no control here, so a leader is found and takes effect without
  // being on the panel.
  ASSERT_EQ(Build(R"(<layout Background="panel">)"
                  R"(<control target="7" image="panel"/><control target="8" image="panel"/>)"
                  R"(<control target="10" image="panel"/></layout>)"),
            "");
  // The leader is two places further on; the search passes macro 8, which is in the same group but
  // is no switch.
  EXPECT_EQ(editor->GroupLeaderOf(Macro(6)), &Macro(8));
  EXPECT_EQ(editor->GroupLeaderOf(Macro(7)), &Macro(8));
  EXPECT_EQ(editor->GroupLeaderOf(Macro(9)), nullptr) << "another group";
  EXPECT_EQ(editor->GroupLeaderOf(Macro(5)), nullptr) << "the walk stops at the first of another group";
  ZControl* member = editor->Placements()[0].control;
  ZControl* outsider = editor->Placements()[2].control;
  Macro(8).ValueParameter()->SetNormalized(0.0);
  // The new state reaches the controls with the pending events, so they must run before the
  // controls are looked at.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_FALSE(member->IsEnabled()) << "the group switch off disables its group";
  EXPECT_TRUE(outsider->IsEnabled());
  Macro(8).ValueParameter()->SetNormalized(1.0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_TRUE(member->IsEnabled());
}

// The "gui" action raises the variant by one, stores it in the configuration file and rebuilds the
// panel at the next tick. The root has one control and GUI1 has two, so the number of placements
// tells which variant is shown.
TEST_F(Builder, TheNextGUISwitchesBetweenTwoVariants) {
  // A product of a module, whose configuration file keeps the variant.
  // The host holds the module until it goes itself, after this test's
  // body: the module lives on to the end of the program.
  static ZModule* const module = new ZModule;
  module->SetDataFolderName(ZString("Solmerion"));
  // The editor goes first, since it works on the plug-in that the host is about to release.
  editor.reset();
  host.ReleasePlugin();
  ZPluginDescription description;
  description.name = ZString("Solmerion");
  description.module = module;
  // Takes the place of the fixture's plug-in, so helpers that go through this member work on the
  // new one.
  plugin = new CustomPlugin(description);
  host.AttachPlugin(plugin, ZString("VST3"));
  editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
  ASSERT_EQ(Build(R"(<layout Background="panel" GUICount="2"><control target="1" image="panel"/>)"
                  R"(<GUI1 Background="panel"><control target="2" image="panel"/>)"
                  R"(<control target="3" image="panel"/></GUI1></layout>)"),
            "");
  ASSERT_NE(plugin->Module(), nullptr);
  std::vector<int32_t> variants, counts, configured;
  for (int32_t k = 0; k < 3; ++k) {
    // As the "gui" button does: the switch waits for the next tick.
    const int32_t before = plugin->Document().GuiVariant;
    ASSERT_TRUE(editor->RunAction(ZString("gui"), nullptr, 0));
    EXPECT_EQ(plugin->Document().GuiVariant, before) << "not inside the click";
    ZGlobalPendingEvents().ExecuteAll();
    variants.push_back(plugin->Document().GuiVariant);
    // A fresh node in each round, so the number read is what the file holds now and not a leftover
    // from the round before.
    ZDataNode configuration;
    ZPluginConfiguration::LoadGlobalConfiguration(configuration, *plugin->Module(), false, ZString("Solmerion"));
    configured.push_back(ZPluginConfiguration::GetLayoutIndex(configuration));
    counts.push_back(static_cast<int32_t>(editor->Placements().size()));
  }
  EXPECT_EQ(variants, (std::vector<int32_t>{1, 0, 1}));
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 1, 2}));
  // From variant 1 the next number is 2, stored as it is, and 2 % 2 = 0 is built. The step after
  // that counts on from the reduced 0, which is why the third entry is 1 and not 3.
  EXPECT_EQ(configured, (std::vector<int32_t>{1, 2, 1})) << "the configuration keeps the number unreduced";
  EXPECT_EQ(editor->Children().size(), 2u) << "the old panel went";
  // Switches directly, without the pending events. An even number of switches ends on the
  // two-control variant again, so more than two children would mean that an old panel had stayed
  // behind.
  for (int32_t k = 0; k < 100; ++k) editor->SwitchToNextGUI();
  EXPECT_EQ(editor->Children().size(), 2u);
  // Done here and not left to TearDown, in the same order as above: the editor, then its plug-in.
  editor.reset();
  host.ReleasePlugin();
}

// A switch has no caller to catch an exception, so the error of the rebuild goes to the message
// box. Build, in contrast, lets the tests see it as an exception.
TEST_F(Builder, AFailingRebuildIsShownAndLeavesAnEmptyEditor) {
  // Static, because the hook is a lambda without captures; a static can be used in it without one.
  // It is emptied first in case the test runs more than once in a process.
  static std::vector<std::string> shown;
  shown.clear();
  ZMessageBox::Install([](ZControl*, const ZString& message, const ZString&) {
    shown.push_back(zplatform::ToUtf8(message));
  });
  // The root variant builds well; only GUI1 names a picture the registry does not have, so the
  // error waits for the switch.
  ASSERT_EQ(Build(R"(<layout Background="panel" GUICount="2"><control target="1" image="panel"/>)"
                  R"(<GUI1 Background="missing"/></layout>)"),
            "");
  editor->SwitchToNextGUI();
  ZMessageBox::Install(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"Main image is not available."}));
  // The old panel is gone as well: a failed switch does not fall back to the variant shown before.
  EXPECT_TRUE(editor->Children().empty());
  EXPECT_TRUE(editor->Background().IsEmpty()) << "an empty editor paints black";
}

// An error from an element is put in a frame that names its target and type as written in the
// layout, left blank where the key is absent. An error from the panel itself, such as its
// background, has no such frame.
TEST_F(Builder, LayoutErrorsNameTheElement) {
  struct Case {
    const char* layout;
    const char* message;
  };
  // The index in the message is the target minus one, so 0 gives -1 and -3 gives -4. An element
  // without a target is named by its position, the only thing left to find it by.
  const Case cases[] = {
      {R"(<layout Background="missing"><control target="1"/></layout>)", "Main image is not available."},
      {R"(<layout Background="panel"><control target="0"/></layout>)",
       "Error loading control 0 of type .\n\nError: Control attached to multiparameter -1 by specifying '0' (mp "
       "count is 14)."},
      {R"(<layout Background="panel"><control target="-3"/></layout>)",
       "Error loading control -3 of type .\n\nError: Control attached to multiparameter -4 by specifying '-3' (mp "
       "count is 14)."},
      {R"(<layout Background="panel"><control pos="3,4"/></layout>)",
       "Error loading control  of type .\n\nError: Control at position 3,4 has no target."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // A fresh editor for each case, so the check for no placements cannot be affected by the case
    // before.
    editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
    EXPECT_EQ(Build(c.layout), c.message);
    EXPECT_TRUE(editor->Placements().empty());
  }
}

TEST_F(Builder, AResizableEditorStartsAtItsZoomOrItsStoredSizeRaisedToTheMinimum) {
  plugin->EditorResizable = true;
  // Below the minimum in both directions, so both must be raised.
  plugin->StoredEditorSize = {50, 50};
  EXPECT_EQ(Build(R"(<layout Background="panel"/>)"), "");
  // 400 x 400 at zoom 0.5: 200 x 200, the minimum 100 x 100.
  EXPECT_EQ(editor->MinimumEditorSize().cx, 100);
  // The stored size itself is corrected, not only the size the editor opens with.
  EXPECT_EQ(plugin->StoredEditorSize.width, 100);
  EXPECT_EQ(plugin->StoredEditorSize.height, 100);
}

// Elements whose target is not a macro control's number. A lock ties the
// listed macros to the first one's flag; every number is checked first.
TEST_F(Builder, ALockTiesTheListedMacrosToTheFirstOnesFlag) {
  ASSERT_EQ(Build(R"(<layout Background="panel"><control type="lock" target="2,3,4" image="panel"/></layout>)"),
            "");
  ASSERT_EQ(editor->Placements().size(), 1u);
  EXPECT_NE(editor->Placements()[0].scaleX, nullptr);
  // Targets 2, 3 and 4 are entries 1 to 3. The first of them points at its own flag, and the
  // others share that flag.
  for (int32_t i : {1, 2, 3}) EXPECT_EQ(Macro(i).LockPointer, &Macro(1).LockFlag) << i;
  // A macro that is not in the list keeps its own flag.
  EXPECT_EQ(Macro(0).LockPointer, &Macro(0).LockFlag);
  // The build writes into the layout: the element came without a count, and now has one of 2.
  EXPECT_EQ(zplatform::ToUtf8(layout->FindSubItem(ZString("control"))->GetAttributeText("count", ZString())), "2");
  auto* lock = dynamic_cast<ZValueControl*>(editor->Placements()[0].control);
  ASSERT_NE(lock, nullptr);
  ASSERT_NE(lock->Value, nullptr);
  // Set through the control's value and read from the macro, so no tick or update is needed in
  // between.
  lock->Value->SetNormalized(1.0);
  EXPECT_TRUE(Macro(1).LockFlag) << "the switch shows and sets the flag itself";

  struct Case {
    const char* target;
    const char* message;
  };
  // The bad number is found at either end of the list. Here it is reported as written, not as an
  // index from 0 as for other controls.
  const Case cases[] = {
      {"2,0", "Invalid lock multiparameter number 0."},
      {"0,2", "Invalid lock multiparameter number 0."},
      {"5,99", "Invalid lock multiparameter number 99."},
      {"-1", "Invalid lock multiparameter number -1."},
  };
  for (const Case& c : cases) {
    editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
    EXPECT_EQ(Build(std::string(R"(<layout Background="panel"><control type="lock" target=")") + c.target +
                    R"(" image="panel"/></layout>)"),
              std::string("Error loading control ") + c.target + " of type lock.\n\nError: " + c.message);
    EXPECT_EQ(Macro(4).LockPointer, &Macro(4).LockFlag) << c.target << ": a bad list ties nothing";
  }
  editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
  // A list of separators alone holds no number and is an error of its own.
  EXPECT_EQ(Build(R"(<layout Background="panel"><control type="lock" target="," image="panel"/></layout>)"),
            "Error loading control , of type lock.\n\nError: Lock doesn't have any targets.");
}

// An action's target decides, not the element's type; a name that is no
// action makes a button that does nothing.
TEST_F(Builder, ActionTargetsMakeButtonsWhoseClickRunsTheAction) {
  // Three kinds of target: a known action under a type that would make a slider, a name that is no
  // action, and an action with a state to show.
  ASSERT_EQ(Build(R"(<layout Background="panel"><control type="slider" target="undo" image="panel"/>)"
                  R"(<control target="3a" image="panel"/><control target="B" image="panel"/></layout>)"),
            "");
  ASSERT_EQ(editor->Placements().size(), 3u);
  // Scaled with the panel: at scale 1 on a zoomed panel their pictures
  // would cover the controls beside them.
  for (const auto& p : editor->Placements()) EXPECT_NE(p.scaleX, nullptr) << "actions scale with the panel";
  const auto* undo = dynamic_cast<ZSwitchTemplate*>(editor->Placements()[0].control);
  ASSERT_NE(undo, nullptr) << "a button, not a slider";
  // Undo has no state, so its button shows no value. The B button below does have one, the
  // document's toggle.
  EXPECT_EQ(undo->Value, nullptr);
  auto* b = dynamic_cast<ZSwitchTemplate*>(editor->Placements()[2].control);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Value, &plugin->Document().BToggle);
  const uint8_t slot = plugin->Document().ActiveSlot;
  ZControlNotice notice{nullptr, b};
  // Queued as a real click would be: the button may be destroyed by its own action, so the work
  // waits until the click is over.
  b->LeftClicked.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  EXPECT_EQ(plugin->Document().ActiveSlot, slot) << "at the next tick, not inside the click";
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_NE(plugin->Document().ActiveSlot, slot);
  ZControlNotice nothing{nullptr, editor->Placements()[1].control};
  editor->Placements()[1].control->LeftClicked.ExecuteImmediately(&nothing);
  // The slots are 0 and 1, so 1 - slot is where the B button left it, and the click on 3a has not
  // moved it.
  EXPECT_EQ(plugin->Document().ActiveSlot, 1 - slot) << "3a does nothing";
}

// The analysis displays are left out, after their sources are checked:
// one element per source, since a second one would delete the first
// one's analyser under its view.
TEST_F(Builder, AnalysisDisplaysCheckTheirSource) {
  struct Case {
    const char* elements;
    const char* message;
    size_t placed;  // the views built before an error stay placed
  };
  // In the first case an analyzer and a tuner share source 1, which is allowed because the two
  // kinds are counted apart. In the duplicate cases the first view is already placed when the
  // second one fails, hence the 1.
  const Case cases[] = {
      {R"(<control type="analyzer" target="x" source="1"/><control type="tuner" target="t" source="1"/>)", "", 2},
      {R"(<control type="analyzer" target="x" source="17"/>)",
       "Error loading control x of type analyzer.\n\nError: Analyzer has invalid source.", 0},
      {R"(<control type="tuner" target="t" source="0"/>)",
       "Error loading control t of type tuner.\n\nError: Tuner has invalid source.", 0},
      {R"(<control type="tuner" target="t"/>)",
       "Error loading control t of type tuner.\n\nError: Could not find required attribute (source).", 0},
      {R"(<control type="analyzer" target="x" source="3"/><control type="analyzer" target="y" source="3"/>)",
       "Error loading control y of type analyzer.\n\nError: Analyzer has duplicate source.", 1},
      {R"(<control type="tuner" target="x" source="16"/><control type="tuner" target="y" source="16"/>)",
       "Error loading control y of type tuner.\n\nError: Tuner has duplicate source.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
    EXPECT_EQ(Build(std::string(R"(<layout Background="panel">)") + c.elements + "</layout>"), c.message);
    EXPECT_EQ(editor->Placements().size(), c.placed);
  }
  // Each build starts with every source free again.
  editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
  const std::string one = R"(<layout Background="panel"><control type="analyzer" target="x" source="2"/></layout>)";
  // Built twice on one editor on purpose: if the sources in use were carried over, the second
  // build would report a duplicate.
  EXPECT_EQ(Build(one), "");
  EXPECT_EQ(Build(one), "");
}

// The "presets" target makes the preset field, whatever the type: it shows
// the current preset's name of its preset ID.
TEST_F(Builder, ThePresetsTargetShowsTheCurrentPresetName) {
  ASSERT_EQ(Build(R"(<layout Background="panel"><control target="presets" image="panel"/>)"
                  R"(<control target="presets" presetid="nosuchid" image="panel"/></layout>)"),
            "");
  ASSERT_EQ(editor->Placements().size(), 2u);
  auto* field = dynamic_cast<ZPresetNameControl*>(editor->Placements()[0].control);
  ASSERT_NE(field, nullptr);
  EXPECT_NE(editor->Placements()[0].scaleX, nullptr);
  // Set after the build, so the field must look the name up when it is asked and cannot have kept
  // it from the build.
  plugin->GetCurrentPresetName(ZString()) = ZString("Wide Hall");
  EXPECT_EQ(zplatform::ToUtf8(field->ShownText()), "Wide Hall");
  auto* unknown = dynamic_cast<ZPresetNameControl*>(editor->Placements()[1].control);
  ASSERT_NE(unknown, nullptr);
  // The field keeps the unknown ID, and the build accepts it; only the shown text is empty.
  EXPECT_EQ(zplatform::ToUtf8(unknown->PresetID), "nosuchid");
  EXPECT_EQ(unknown->ShownText(), ZString()) << "an unknown ID shows nothing, never raises while painting";
}

// The switch holds the choice as a step in the document, and its change event applies it to the
// plug-in, which then tells the host its new latency.
TEST_F(Builder, TheOversamplingButtonStepsAndAppliesTheChoice) {
  ASSERT_EQ(Build(R"(<layout Background="panel"><control target="Oversampling" image="panel"/></layout>)"), "");
  ASSERT_EQ(editor->Placements().size(), 1u);
  auto* button = dynamic_cast<ZSwitchTemplate*>(editor->Placements()[0].control);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Value, &plugin->Document().Oversampling);
  host.SetSampleRate(48000.0);
  // The host has to be set up before the latency is read, so that both readings belong to the same
  // sample rate.
  host.UpdateSetup(false);
  const int32_t before = plugin->GetLatency();
  // Drops what the setup recorded, so a latency found below was reported because of the button.
  host.Forget();
  // Step 1 stands for a factor of 2. The value is set first, since the change event only tells
  // that it has changed.
  plugin->Document().Oversampling.SetValue(1);
  ZControlNotice notice{nullptr, button};
  button->Changed.ExecuteImmediately(&notice);
  EXPECT_EQ(plugin->GetOversamplingFactor(), 2);
  ASSERT_FALSE(host.latencies.empty()) << "the new latency is reported";
  EXPECT_EQ(host.latencies.back(), plugin->GetLatency());
  // Without this, a report that repeats the old latency would pass as well.
  EXPECT_NE(host.latencies.back(), before);
}

TEST_F(Builder, ANoteGeneratorPlaysItsNoteWhileHeld) {
  ASSERT_EQ(Build(R"(<layout Background="panel"><control type="generatenote" target="key" note="60" image="panel"/>)"
                  R"(</layout>)"),
            "");
  ASSERT_EQ(editor->Placements().size(), 1u);
  auto* key = dynamic_cast<ZSwitchTemplate*>(editor->Placements()[0].control);
  ASSERT_NE(key, nullptr);
  // Toggling on the press and again on the release makes the value 1 while the button is held and
  // 0 after it, which is what the note follows.
  EXPECT_TRUE(key->ToggleOnPress && key->ToggleOnRelease && key->PressedLook);
  // A value no channel has, so the 0 found below can only come from the note sent here.
  plugin->LastNoteChannel = -1;
  // Sets the value as a press would; the generator reads it to choose between note on and note
  // off.
  key->Value->SetNormalized(1.0);
  const ZMIDINote on = editor->GenerateNoteFromControl(*key, 1);
  EXPECT_EQ(on.Kind, ZMIDINote::kNoteOn);
  EXPECT_EQ(on.Note, 60);
  EXPECT_GT(on.Value, 0.99) << "pressed near the top";
  EXPECT_EQ(plugin->LastNoteChannel, 0) << "the plug-in took the note";
  key->Value->SetNormalized(0.0);
  EXPECT_EQ(editor->GenerateNoteFromControl(*key, 1).Kind, ZMIDINote::kNoteOff);
  // The note has no default, so an element without one is refused.
  EXPECT_EQ(Build(R"(<layout Background="panel"><control type="generatenote" target="key" image="panel"/></layout>)"),
            "Error loading control key of type generatenote.\n\nError: Could not find required attribute (note).");
}

// The bypass button is a switch over the plug-in's bypass byte: a press
// sets the byte and tells the host, each way; the plug-in's own change of
// the byte (a host's automation) shows on the button.
TEST_F(Builder, TheBypassButtonSwitchesTheBypassAndTellsTheHost) {
  ASSERT_EQ(Build(R"(<layout Background="panel"><control target="bypass" image="panel"/></layout>)"), "");
  ASSERT_EQ(editor->Placements().size(), 1u);
  auto* button = dynamic_cast<ZSwitchTemplate*>(editor->Placements()[0].control);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->Value, nullptr);
  button->SetBounds(0, 0, 40, 40);
  EXPECT_EQ(button->FindBoundParameter(), &plugin->Bypass);
  // A whole click. The bypass must change once for the pair and not at both events, or each click
  // would end where it began.
  const auto press = [&] {
    ZControlEvent e;
    e.type = ZControlEvent::kLeftDown;
    e.x = e.y = 20;
    ZControl::SendEvent(*button, e, false);
    e.type = ZControlEvent::kLeftUp;
    ZControl::SendEvent(*button, e, false);
  };
  plugin->SetBypass(false);
  // Removes the call that the setting above may have caused, so the calls seen below belong to the
  // press.
  host.Forget();
  for (const bool on : {true, false}) {
    press();
    EXPECT_EQ(plugin->Bypass.IsOn(), on);
    EXPECT_EQ(button->Value->GetNormalized(), on ? 1.0 : 0.0);
    const auto calls = host.CallsOf(ZRecordingHost::kBypass);
    ASSERT_FALSE(calls.empty()) << on;
    EXPECT_EQ(calls.back().value, on ? 1.0 : 0.0);
    host.Forget();
  }
  // The other way: the plug-in's bypass reaches the button.
  for (const bool on : {true, false}) {
    plugin->SetBypass(on);
    // The change reaches the button through the pending events and the editor's tick, so both run
    // before it is looked at.
    ZGlobalPendingEvents().ExecuteAll();
    editor->OnGUITick();
    EXPECT_EQ(button->Value->GetNormalized(), on ? 1.0 : 0.0) << on;
    // The picture is opaque while the plug-in works and dimmed while it is bypassed.
    EXPECT_EQ(button->BitmapAlpha == 255, !on) << on;
  }
  // The record was last emptied after the second press, so this covers both changes made by the
  // plug-in.
  EXPECT_TRUE(host.CallsOf(ZRecordingHost::kBypass).empty()) << "the host's own change is not sent back";
}

// A control enabled with another macro is disabled while either macro is;
// only its own macro shows and hides it. A number naming no macro is an
// error of the element.
TEST_F(Builder, AControlEnabledWithAnotherMacroIsDisabledWhileEitherIs) {
  ASSERT_EQ(Build(R"(<layout Background="panel"><control target="1" image="panel"/>)"
                  R"(<control target="4" pos="0,100" size="80,20" type="menu" enabledwith="1"/></layout>)"),
            "");
  ASSERT_EQ(editor->Placements().size(), 2u);
  ZControl& knob = *editor->Placements()[0].control;
  ZControl& box = *editor->Placements()[1].control;
  ZMultiParameter& width = Macro(0);
  ZMultiParameter& mode = Macro(3);
  // All four combinations, then both on again, which shows that the box recovers and leaves it
  // enabled for the visibility checks below.
  const struct {
    bool width, mode;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}, {true, true}};
  for (const auto& c : cases) {
    width.Enabled.SetNormalized(c.width ? 1.0 : 0.0);
    mode.Enabled.SetNormalized(c.mode ? 1.0 : 0.0);
    width.UpdateControlStates();
    mode.UpdateControlStates();
    // Either macro's later update keeps the other's verdict.
    for (ZMultiParameter* m : {&width, &mode, &width}) {
      // Each macro updates the controls on its own. If an update looked only at its own macro, the
      // result would depend on which came last, so the order here is width, mode and width again.
      m->UpdateControlStates();
      EXPECT_EQ(knob.IsEnabled(), c.width);
      EXPECT_EQ(box.IsEnabled(), c.width && c.mode) << "Width " << c.width << ", W Mode " << c.mode;
    }
  }
  width.Visible.SetNormalized(0.0);
  width.UpdateControlStates();
  EXPECT_FALSE(knob.Shown);
  // The box depends on Width for being enabled but not for being shown.
  EXPECT_TRUE(box.Shown) << "Width hides only its own controls";
  width.Visible.SetNormalized(1.0);
  width.UpdateControlStates();

  // With 14 macros, 0 and 15 lie just outside the range at either end, and "x" is no number at
  // all.
  for (const char* number : {"0", "15", "x"}) {
    const std::string message = Build(std::string(R"(<layout Background="panel"><control target="4" pos="3,4" )") +
                                      R"(size="80,20" type="menu" enabledwith=")" + number + R"("/></layout>)");
    EXPECT_NE(message.find("is enabled with multiparameter '" + std::string(number) + "'"), std::string::npos)
        << message;
  }
}

}  // namespace
}  // namespace plugin_editor_builder_test
