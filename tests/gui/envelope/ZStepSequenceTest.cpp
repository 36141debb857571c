// The step graph's editing on a view of known geometry, the step
// sequencer's count, Cancel and presets, and the menu's rebuild from steps.
#include <gtest/gtest.h>

#include "gui/controls/ZControlEvent.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "gui/envelope/ZStepSequence.h"
#include "gui/graphedit/ZStepGraph.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZWindows.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace step_sequence_test {
namespace {

using namespace envelope_test;

// Drives step editing from two sides: mouse events sent straight to a ZStepGraph that works on the
// test's own arrays, and the sequencer and graph menu called directly as objects. Send pins the
// plot to 400 by 200 before each event, so with four steps a bar is 100 pixels wide and expected
// values can be worked out by hand. Edits land through the pointers in values_, count_ and the
// type arrays, which is where the tests read their results. Modifier 0x10 is Ctrl.
ZControlEvent At(int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.modifiers = modifiers;
  return e;
}

// Takes the fixture's own graph off the view and puts bars_ in its place. The destructor must take
// bars_ off again, because view_ belongs to the base fixture and outlives this class's members.
class StepGraph : public EnvelopeFixture {
 protected:
  StepGraph() {
    view_->RemoveGraph(&graph_);
    view_->plot = ZRect{0, 0, 400, 200};
    bars_.Values = values_;
    bars_.Count = &count_;
    view_->AddGraph(&bars_, 0);
    // Set a second time so that the geometry holds whatever AddGraph does to the plot.
    view_->plot = ZRect{0, 0, 400, 200};
  }
  ~StepGraph() override { view_->RemoveGraph(&bars_); }
  // A point in the view at the unit position.
  ZPoint Unit(double ux, double uy) const {
    // Y turns round here: uy 0 is pixel row 200 and uy 1 is row 0, so Unit(0.3, 0.75) is the point
    // (120, 50).
    return ZPoint{static_cast<int32_t>(ux * 400), static_cast<int32_t>(200 - uy * 200)};
  }
  bool Send(int32_t type, ZPoint p, uint8_t m = 0) {
    ZControlEvent e = At(type, p.x, p.y, m);
    view_->plot = ZRect{0, 0, 400, 200};
    return bars_.OnEvent(*view_, e);
  }

  double values_[32] = {};
  int32_t count_ = 4;
  ZStepGraph bars_;
};

TEST_F(StepGraph, ADragSetsTheStepUnderThePointerAndCtrlMovesTheLockedOneFinely) {
  // Left of the first bar within a step's width: step 0 (truncated); right
  // of the last: none.
  EXPECT_EQ(bars_.StepAt(*view_, ZPoint{-50, 100}), 0);
  // 450 / 100 gives 4, one past the last of the four steps; -50 / 100 above is -0.5, which
  // truncates to 0.
  EXPECT_EQ(bars_.StepAt(*view_, ZPoint{450, 100}), -1);
  EXPECT_TRUE(Send(ZControlEvent::kLeftDown, Unit(0.3, 0.75)));
  // Pixel 120 lies in step 1, and height 0.75 on the range -1..1 is 0.75 * 2 - 1 = 0.5.
  EXPECT_FLOAT_EQ(values_[1], 0.5f);
  EXPECT_FALSE(Send(ZControlEvent::kMove, ZPoint{450, 100})) << "nothing edited right of the last bar";
  Send(ZControlEvent::kLeftUp, Unit(0.3, 0.75));
  // Ctrl: the pressed step stays locked, 100 pixels up is 0.2 on -1..1.
  const ZPoint start = Unit(0.1, 0.5);
  // The press is at mid height, which stands for 0, so the 0.2 checked below comes from the move
  // alone.
  EXPECT_TRUE(Send(ZControlEvent::kLeftDown, start, 0x10));
  // The pointer ends over step 3 at the top edge. A plain drag there would write 1.0 to that step;
  // with Ctrl half the plot's height counts as a fifth of that, and it goes to step 0.
  Send(ZControlEvent::kMove, ZPoint{start.x + 300, start.y - 100}, 0x10);
  EXPECT_NEAR(values_[0], 0.2, 1e-6);
  EXPECT_FLOAT_EQ(values_[3], 0.0f) << "the bar under the pointer is not the locked one";
  // Moves to one and the same point keep adding, so the value climbs without further pointer
  // travel. At 0.2 a move it would pass 4, which makes the exact 1.0 a test of the limit.
  for (int i = 0; i < 20; ++i) Send(ZControlEvent::kMove, ZPoint{start.x, start.y - 100}, 0x10);
  EXPECT_EQ(values_[0], 1.0) << "stops at the maximum";
  Send(ZControlEvent::kLeftUp, start);
}

TEST_F(StepGraph, QuantizationSnapsPlainDragsAndResetsAndFocusLossClearTheState) {
  bars_.Quantization = 3;
  // Three levels on -1..1 are -1, 0 and 1. The heights stand for -0.8, -0.4, 0.1, 0.6 and 0.9,
  // none of them a level, so an unsnapped write would show.
  for (const double uy : {0.1, 0.3, 0.55, 0.8, 0.95}) {
    Send(ZControlEvent::kLeftDown, Unit(0.6, uy));
    const double v = values_[2];
    EXPECT_TRUE(v == -1.0 || v == 0.0 || v == 1.0) << uy << " gave " << v;
    Send(ZControlEvent::kLeftUp, Unit(0.6, uy));
  }
  values_[1] = 0.7;
  values_[2] = 0.7;
  Send(ZControlEvent::kRightDown, Unit(0.3, 0.5), 0x10);  // Ctrl alone: reset at once
  EXPECT_EQ(values_[1], 0.0);
  // A right drag with the reset gesture resets every step it crosses.
  Send(ZControlEvent::kMove, Unit(0.6, 0.5), 0x10);
  EXPECT_EQ(values_[2], 0.0);
  Send(ZControlEvent::kRightUp, Unit(0.6, 0.5), 0x10);
  bars_.SwapResetGesture = true;
  values_[3] = 0.4;
  // No release follows, so the focus loss below meets a right press as well as a left drag.
  Send(ZControlEvent::kRightDown, Unit(0.9, 0.5), 0);
  EXPECT_EQ(values_[3], 0.0) << "the swapped rule resets without Ctrl";
  Send(ZControlEvent::kLeftDown, Unit(0.1, 0.5));
  EXPECT_TRUE(bars_.Pointer(0).leftDrag);
  Send(ZControlEvent::kFocusLost, Unit(0.1, 0.5));
  // All sixteen pointers are looked at, although the events here only ever used pointer 0.
  for (int32_t n = 0; n < 16; ++n) {
    EXPECT_FALSE(bars_.Pointer(n).leftDrag);
    EXPECT_FALSE(bars_.Pointer(n).rightButton);
  }
  // With a type selected, a set stamps the type.
  int32_t types[32] = {};
  bars_.Types = types;
  bars_.SelectedType = 17;
  Send(ZControlEvent::kLeftDown, Unit(0.1, 0.5));
  EXPECT_EQ(types[0], 17);
}

// The help hook is a plain function pointer and can capture nothing, so the calls are collected in
// a global that each case clears first.
std::vector<ZControl*> gHelpOf;
void RecordHelpOf(ZWindowsModule*, int32_t, ZControl* control) { gHelpOf.push_back(control); }

// A right click on a bar opens the menu; its entries by the view's help
// text, and each choice acts: "Default value" resets the bar, "Help" shows
// the view's help and changes nothing, no choice does nothing.
TEST_F(StepGraph, TheBarMenusHelpEntryShowsTheViewsHelpAndDefaultValueResets) {
  auto* system = dynamic_cast<testsupport::RecordingWindowSystem*>(ZWindows::Instance()->WindowSystem());
  ASSERT_NE(system, nullptr);
  ZControl::InstallHelpHook(&RecordHelpOf);
  view_->HelpText = ZString("<name>Steps</name> the levels of the steps.");
  std::vector<std::string> captions;
  int64_t choice = -1;
  // Stands in for the user while the menu is modal: it notes the captions, stores the choice in
  // ResultId and ends the loop, with 1 for a choice and 2 for none. The lambda holds references to
  // this test's locals, so it has to be taken out before they go.
  system->onModalLoop = [&](ZControl& modal) {
    auto* menu = dynamic_cast<ZMenu*>(&modal);
    ASSERT_NE(menu, nullptr);
    captions.clear();
    ZMenuListBox& entries = *menu;
    for (int32_t i = 0; i < entries.Count(); ++i)
      captions.push_back(zplatform::ToUtf8(entries.ItemAt(i)->Caption.GetText()));
    menu->ResultId = choice;
    static_cast<ZControl&>(entries).EndModal(choice >= 0 ? 1 : 2);
  };
  struct Case {
    int64_t choice;
    double after;
    size_t helps;
  };
  for (const Case& c : {Case{2, 0.7, 1}, Case{1, 0.0, 0}, Case{-1, 0.7, 0}}) {
    SCOPED_TRACE(c.choice);
    gHelpOf.clear();
    // Set anew for each case, since the "Default value" case leaves 0 behind.
    values_[1] = 0.7;
    choice = c.choice;
    Send(ZControlEvent::kRightDown, Unit(0.3, 0.5), 0);
    Send(ZControlEvent::kRightUp, Unit(0.3, 0.5), 0);
    EXPECT_EQ(captions, (std::vector<std::string>{"Default value", "Help"}));
    EXPECT_DOUBLE_EQ(values_[1], c.after);
    ASSERT_EQ(gHelpOf.size(), c.helps);
    if (c.helps == 1) {
      EXPECT_EQ(gHelpOf[0], view_) << "the view's own help";
    }
  }
  // Without a help text the menu has no Help entry.
  view_->HelpText = ZString();
  // The captions of the last case still hold two entries, so a menu that failed to open here could
  // not pass the check below.
  choice = -1;
  Send(ZControlEvent::kRightDown, Unit(0.3, 0.5), 0);
  Send(ZControlEvent::kRightUp, Unit(0.3, 0.5), 0);
  EXPECT_EQ(captions, (std::vector<std::string>{"Default value"}));
  system->onModalLoop = nullptr;
  ZControl::InstallHelpHook(nullptr);
}

// Keeps the fixture's graph_ on the view, which the menu test needs; StepGraph would have removed
// it.
class StepSequencer : public EnvelopeFixture {};

TEST_F(StepSequencer, TheSequencerClampsTheCountCancelRestoresAndPresetsAreBounded) {
  // The constructor writes the clamped count back through the caller's pointer, so both the
  // variable and the count control must show a value in 2..32. This loop also passes no type
  // array.
  for (const auto& [given, shown] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{40, 32}, std::pair{8, 8}}) {
    int32_t count = given;
    double values[32] = {};
    ZStepSequence editor(*window_, ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), &count, values,
                         nullptr);
    EXPECT_EQ(count, shown) << given;
    EXPECT_EQ(editor.CountValue().Value(), shown);
  }
  int32_t count = 8;
  double values[32];
  int32_t types[32];
  for (int i = 0; i < 32; ++i) {
    // Sixty-fourths are exact in binary, so the restored values can be compared with EXPECT_EQ.
    values[i] = i / 64.0;
    types[i] = i % 5;
  }
  ZStepSequence editor(*window_, ZString("SignalGenerator_StepSequencer"), ZString("Step sequencer"), &count, values,
                       types);
  // Writing to the arrays directly takes the place of user edits: the editor works on the caller's
  // storage and took its copy for Cancel when it was constructed.
  count = 16;
  for (int i = 0; i < 32; ++i) {
    values[i] = -0.5;
    types[i] = 3;
  }
  editor.OnCancel(nullptr);
  EXPECT_EQ(count, 8);
  // All 32 entries must come back, not just the eight that the restored count covers.
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(values[i], i / 64.0) << i;
    EXPECT_EQ(types[i], i % 5) << i;
  }
  ZDataNode saved(ZString("preset"));
  ASSERT_TRUE(editor.SavePreset(saved, 0, nullptr, true, ZString()));
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("Quantization")));
  EXPECT_TRUE(saved.HasAttribute(ZHashedName("Count")));
  // The preset was saved without a Quantization, so loading it has to put 1 back rather than leave
  // the 7 standing.
  editor.Quantization() = 7;
  ASSERT_TRUE(editor.LoadPreset(saved, nullptr));
  EXPECT_EQ(editor.Quantization(), 1);
  ZDataNode hostile(ZString("preset"));
  hostile.SetAttribute(ZHashedName("Count"), ZVariant(int32_t{1000}));
  hostile.SetAttribute(ZHashedName("Quantization"), ZVariant(int32_t{-5}));
  hostile.SetAttribute(ZHashedName("Types5"), ZVariant(int32_t{99}));
  hostile.SetAttribute(ZHashedName("Types6"), ZVariant(int32_t{12}));
  // Values out of range do not make the load fail. Each is brought into range by itself: 1000
  // becomes 32, -5 becomes 1, and type 12 next to the rejected 99 is kept.
  ASSERT_TRUE(editor.LoadPreset(hostile, nullptr));
  EXPECT_EQ(count, 32);
  EXPECT_EQ(editor.Quantization(), 1);
  EXPECT_EQ(types[5], 0) << "a type outside the 37 shapes loads as 0";
  EXPECT_EQ(types[6], 12);
}

TEST_F(StepSequencer, TheMenusStepSequencerBuildsStairsAndKeepsTheFixedEnds) {
  Add(0.0, 0.3, ZEnvelopePoint::kFixedX);
  Add(0.5, 0.6);
  Add(1.0, 0.1, ZEnvelopePoint::kFixedX);
  std::vector<ZEnvelopePoint*> list = All();
  ZEnvelopeGraphMenu menu(*view_, graph_, ZPoint{0, 0}, list, true);
  envelope_.DefaultStepValue = 0.25;
  // First use: 8 steps at the default step value, confirmed as they are.
  graph_.StepCount = 8;
  for (double& v : graph_.StepValues) v = 0.25;
  // The last step differs from the others, so the closing point's Y can be told from the default
  // of 0.25.
  graph_.StepValues[7] = 0.75;
  menu.RebuildFromSteps();
  // Eight steps need nine points: one at the start of each step and one to close the last at x =
  // 1. The three points added above are replaced.
  ASSERT_EQ(envelope_.Count(), 9);
  for (int32_t i = 0; i <= 8; ++i) {
    EXPECT_DOUBLE_EQ(envelope_.Point(i).x, i * 0.125) << i;
    EXPECT_EQ(envelope_.Point(i).Type, kPointStairs) << i;
  }
  EXPECT_EQ(envelope_.Point(8).y, envelope_.Point(7).y) << "the last two at one Y";
  EXPECT_TRUE(envelope_.Point(0).HasAny(ZEnvelopePoint::kFixedX));
  EXPECT_TRUE(envelope_.Point(8).HasAny(ZEnvelopePoint::kFixedX));
  for (int32_t i = 1; i < 8; ++i) EXPECT_EQ(envelope_.Point(i).Flags, 0x8C) << i;
  // Listeners hear of the whole rebuild once, not once for each point.
  EXPECT_EQ(changes_.count, 1);
}

}  // namespace
}  // namespace step_sequence_test
