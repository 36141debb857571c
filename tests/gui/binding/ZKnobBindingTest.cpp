// A knob bound to the product's "In", headless: presses, moves and keys
// injected through DispatchEvent reach the host through the product's
// VST3 adapter as one gesture of edits, and the parameter's own changes
// come back to the knob.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZParameterBinding.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "params/ZValuePart.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace knob_binding_test {
namespace {

ZControlEvent Mouse(int32_t type, ZPoint at, uint8_t modifiers = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = at.x;
  e.y = at.y;
  e.modifiers = modifiers;
  return e;
}

class KnobBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    ASSERT_EQ(host.NameOf(testsupport::kInRow), "In (I/O)");
    in = host.In();
    ASSERT_NE(in, nullptr);
    window = new ZControl(host.Module().OwnerWindow(), ZString("KnobWindow"));
    window->SetBounds(0, 0, 120, 120);
    knob = window->AddRotator(ZString("In"), ZString("In"), in, 0);
    window->PerformLayout();
    const ZRect r = knob->RectInWindow();
    middle = ZPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    host.Handler().ClearCalls();
  }
  void TearDown() override { delete window; }

  // A left drag upward by the pixels, one pixel a move; positions follow
  // the events (the recording window system moves no pointer).
  void DragUp(int32_t pixels, uint8_t modifiers) {
    window->DispatchEvent(Mouse(ZControlEvent::kLeftDown, middle, modifiers | ZControlEvent::kLeftButton));
    for (int32_t k = 1; k <= pixels; ++k)
      window->DispatchEvent(
          Mouse(ZControlEvent::kMove, ZPoint{middle.x, middle.y - k}, modifiers | ZControlEvent::kLeftButton));
    window->DispatchEvent(Mouse(ZControlEvent::kLeftUp, ZPoint{middle.x, middle.y - pixels}, modifiers));
  }
  ZValuePart& Value() { return *dynamic_cast<ZValuePart*>(in->GetValuePart()); }

  testsupport::RecordingWindowSystem* system = new testsupport::RecordingWindowSystem();
  testsupport::ProductBinding host{system};
  ZParameter* in = nullptr;
  ZControl* window = nullptr;
  ZRotator* knob = nullptr;
  ZPoint middle;
};

TEST_F(KnobBinding, AHundredPixelsUpAreOneHostGestureEndingWhereTheFineStepsLead) {
  struct Case {
    const char* what;
    uint8_t modifiers;
    const char* text;
    double normalized;
  } cases[] = {
      // 400 units; 1600 fine steps of 48 dB / 4000 without Ctrl, 400 with.
      {"without Ctrl", 0, "+19.20 dB", 0.9},
      {"with Ctrl", ZControlEvent::kControlKey, "+4.80 dB", 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value().ResetToDefault();
    ASSERT_NEAR(Value().GetNormalized(), 0.5, 1e-12);
    host.Handler().ClearCalls();
    DragUp(100, c.modifiers);
    EXPECT_EQ(zplatform::ToUtf8(Value().GetText()), c.text);
    EXPECT_NEAR(Value().GetNormalized(), c.normalized, 1e-9);
    const std::vector<std::string> calls = host.CallsOf(testsupport::kInRow);
    EXPECT_TRUE(testsupport::ProductBinding::IsOneGesture(calls)) << ::testing::PrintToString(calls);
    EXPECT_NEAR(host.LastPerformed(testsupport::kInRow), c.normalized, 1e-9);
    EXPECT_EQ(zplatform::ToUtf8(knob->ValueText), c.text) << "the knob shows the host's value";
  }
}

TEST_F(KnobBinding, TheKnobIsRecordedUnderParaAndFollowsTheParameter) {
  EXPECT_EQ(zbinding::BoundParameter(*knob), in);
  EXPECT_GE(knob->PlatformData.Find(zbinding::kParameterTag), 0);
  // Binding again changes nothing: one gesture, not two.
  zbinding::AttachControl(*in, *knob);
  DragUp(10, 0);
  const std::vector<std::string> calls = host.CallsOf(testsupport::kInRow);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("b")), 1);
  // The host sets the parameter: its change notice refreshes the knob.
  Value().SetNormalized(0.25);
  in->NotifyValueChanged();
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(knob->ValueText, Value().GetText());
  EXPECT_EQ(zplatform::ToUtf8(knob->Label), "In");
  EXPECT_EQ(zplatform::ToUtf8(knob->GetNameContent().GetText()), "In (I/O)") << "the host's name for it";
  EXPECT_EQ(knob->UnitsPerStep, 1) << "a continuous parameter";
}

TEST_F(KnobBinding, WithoutTheInputFlagNoGestureWithoutTheRepublishFlagNoEdit) {
  in->ChangeOptionFlag(ZParameterBase::kOptionForwardControlInput, false);
  auto* second = new ZRotator(window, ZString("Second"), in, 0);
  second->SetBounds(0, 0, 10, 10);
  in->ChangeOptionFlag(ZParameterBase::kOptionForwardControlInput, true);
  in->ChangeOptionFlag(ZParameterBase::kOptionRepublishControlChanges, false);
  auto* third = new ZRotator(window, ZString("Third"), in, 0);
  in->ChangeOptionFlag(ZParameterBase::kOptionRepublishControlChanges, true);
  host.Handler().ClearCalls();
  // Changes made through the second reach the host as edits (the adapter
  // opens the gesture with the first one); no press or release is passed.
  second->Nudge(40, false);
  EXPECT_EQ(host.CallsOf(testsupport::kInRow).front(), "b");
  EXPECT_EQ(host.CallsOf(testsupport::kInRow).back().rfind("p ", 0), 0u);
  host.Product().HostInterface()->EndAllTouches();
  host.Handler().ClearCalls();
  third->Nudge(40, false);
  EXPECT_TRUE(host.CallsOf(testsupport::kInRow).empty()) << "nothing republished";
}

TEST_F(KnobBinding, SixTypedIntoTheEntryWindowIsSixDecibelsAtTheHost) {
  // Shift with a click opens the entry window.
  window->DispatchEvent(
      Mouse(ZControlEvent::kLeftDown, middle, ZControlEvent::kLeftButton | ZControlEvent::kShiftKey));
  window->DispatchEvent(Mouse(ZControlEvent::kLeftUp, middle, ZControlEvent::kShiftKey));
  auto* entry = dynamic_cast<ZTextEditorWindow*>(knob->EditorWindow());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(zplatform::ToUtf8(entry->Prompt()), "Enter new value : In (I/O)");
  EXPECT_EQ(zplatform::ToUtf8(entry->Text()), "0.00 dB");
  entry->Edit().SetText(ZString("6"));
  host.Handler().ClearCalls();
  entry->Confirm();
  host.ExpectInAtSixDecibels();
}

TEST_F(KnobBinding, ASecondParameterTakesTheParaEntryWhileBothRefreshTheKnob) {
  auto* out = dynamic_cast<ZParameter*>(host.Product().HostParameterAt(testsupport::kInRow + 1));
  ASSERT_NE(out, nullptr);
  ASSERT_NE(out, in);
  const int32_t entry = knob->PlatformData.Find(zbinding::kParameterTag);
  EXPECT_EQ(entry, 2) << "the record's home entry";
  zbinding::AttachControl(*out, *knob);
  EXPECT_EQ(knob->FindBoundParameter(), out);
  EXPECT_EQ(knob->PlatformData.Find(zbinding::kParameterTag), entry) << "reused, not added to";
  // The first parameter's listener stays: its change still refreshes.
  knob->ValueText = ZString("stale");
  Value().SetNormalized(0.75);
  in->NotifyValueChanged();
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(knob->ValueText, Value().GetText());
  // The first parameter's gesture still reaches the host.
  DragUp(5, 0);
  const std::vector<std::string> calls = host.CallsOf(testsupport::kInRow);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("b")), 1);
}

}  // namespace
}  // namespace knob_binding_test
