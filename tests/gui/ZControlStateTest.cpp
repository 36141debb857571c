// A control's shown, enabled and collapsed states and its sizes: the
// displayed rule, the enabled-with-parents walk behind the style state,
// shared collapsed values, ResizeTo's minimum and Rescale's truncation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/controls/ZControl.h"
#include "settings/ZSettingsNode.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace control_state_test {

namespace {

class Counting : public ZControl {
 public:
  using ZControl::ZControl;
  void UpdateLayout() override { ++layouts; }
  int32_t OnEvent(const ZControlEvent& e) override {
    events.push_back(e.type);
    return 0;
  }
  int layouts = 0;
  std::vector<int32_t> events;
};

TEST(ControlState, SetVisibleChangesOnlyTheFlagUnderAnUndisplayedParent) {
  Counting window;
  window.SetBounds(0, 0, 200, 100);
  window.LayoutActive = true;
  Counting parent(&window);
  Counting child(&parent);
  child.SetBounds(0, 0, 20, 20);
  // The parent has no size: it is not displayed, so nothing is laid out.
  EXPECT_TRUE(child.SetVisible(false));
  EXPECT_FALSE(child.Shown);
  EXPECT_EQ(parent.layouts, 0);
  EXPECT_EQ(window.layouts, 0);
  EXPECT_FALSE(child.SetVisible(false)) << "nothing changed";

  parent.SetBounds(0, 0, 100, 50);
  EXPECT_TRUE(child.SetVisible(true));
  EXPECT_EQ(parent.layouts, 1) << "a displayed parent is laid out again";

  // Hiding a displayed control tells it and its shown children.
  Counting grandchild(&child);
  grandchild.SetBounds(0, 0, 5, 5);
  child.events.clear();
  EXPECT_TRUE(child.SetVisible(false));
  EXPECT_EQ(child.events, std::vector<int32_t>{ZControlEvent::kHidden});
  EXPECT_EQ(grandchild.events, std::vector<int32_t>{ZControlEvent::kHidden});

  // The linked control follows.
  ZControl label(&window);
  child.LinkedControl = &label;
  child.SetVisible(true);
  child.SetEnabled(false);
  EXPECT_TRUE(label.Shown);
  EXPECT_FALSE(label.IsEnabled());
}

TEST(ControlState, EnabledWithParentsNeedsEveryStepLinked) {
  ZControl window;
  ZControl panel(&window);
  ZControl child(&panel);
  EXPECT_EQ(child.GetStyleState() & 0x01, 0x01);
  panel.EnabledSubControls = false;
  EXPECT_FALSE(child.IsEnabledWithParents());
  EXPECT_EQ(child.GetStyleState() & 0x01, 0) << "the style paints it disabled";
  child.FollowsParentEnabled = true;
  EXPECT_TRUE(child.IsEnabledWithParents());
  panel.SetEnabled(false);
  EXPECT_FALSE(child.IsEnabledWithParents()) << "follows a disabled parent";
  child.FollowsParentEnabled = false;
  child.CaptionPart = true;
  panel.SetEnabled(true);
  EXPECT_TRUE(child.IsEnabledWithParents());

  // Hover, focus and the left button in the style state.
  child.ShowHoverState = true;
  child.Hovered = true;
  window.FocusControl = &child;
  child.LeftPressed = true;
  EXPECT_EQ(child.GetStyleState(), 0x0f);
  window.FocusControl = nullptr;
}

TEST(ControlState, ControlsBoundToOneCollapsedValueFollowEachOther) {
  ZControl window;
  ZControl a(&window);
  ZControl b(&window);
  bool shared = false;
  a.BindCollapsed(&shared);
  b.BindCollapsed(&shared);
  a.SetCollapsed(true);
  EXPECT_TRUE(a.IsCollapsed());
  EXPECT_TRUE(b.IsCollapsed());
  EXPECT_FALSE(b.Collapsed) << "the own value is untouched";
  // The layout pass reads the shared value: b shows its collapsed band.
  b.SetBounds(0, 0, 100, 80);
  b.CollapsedHeight = 20;
  EXPECT_EQ(b.ShownHeight(), 20);
  b.SetCollapsed(false);
  EXPECT_FALSE(a.IsCollapsed());
  b.BindCollapsed(nullptr);
  a.SetCollapsed(true);
  EXPECT_FALSE(b.IsCollapsed()) << "unbound: its own value again";
}

TEST(ControlState, LoadPresetKeepsTheOwnCollapsedValueAndTheWindowsPlace) {
  ZControl window;
  window.Collapsable = true;
  window.SetBounds(0, 0, 300, 200);
  window.WindowPosition = {40, 50};
  ZDataNode preset;
  ZDataNode* state = preset.ProvideSubItem(ZString("state"));
  state->SetAttribute(ZHashedName("collapsed"), ZVariant(int32_t{1}));
  state->SetAttribute(ZHashedName("WindowPos"), ZVariant("500,600"));
  state->SetAttribute(ZHashedName("WindowSize"), ZVariant("100,100"));
  window.LoadPreset(preset, nullptr);
  EXPECT_FALSE(window.IsCollapsed());
  EXPECT_EQ(window.WindowPosition.x, 40);
  EXPECT_EQ(window.WindowPosition.y, 50);
  EXPECT_EQ(window.Width(), 300);
  EXPECT_EQ(window.Height(), 200);
}

TEST(ControlState, ResizeToKeepsTheMinimumAndRescaleTruncates) {
  Counting control;
  control.MinimalWidth = 40;
  control.MinimalHeight = 30;
  control.SetBounds(0, 0, 100, 100);
  control.ResizeTo(0, 100);
  EXPECT_EQ(control.Width(), 40);
  EXPECT_EQ(control.Height(), 30);
  control.ResizeTo(10, 200);
  EXPECT_EQ(control.Width(), 40);
  EXPECT_EQ(control.Height(), 200);

  // Collapsed: the size stays, the layout is renewed.
  control.Collapsed = true;
  const int before = control.layouts;
  control.ResizeTo(300, 300);
  EXPECT_EQ(control.Width(), 40);
  EXPECT_EQ(control.Height(), 200);
  EXPECT_EQ(control.layouts, before + 1);
  control.Collapsed = false;

  control.SetBounds(0, 0, 201, 100);
  control.Rescale(1.0, 1.5);
  EXPECT_EQ(control.Width(), 301) << "301.5 truncated";
  EXPECT_EQ(control.Height(), 150);

  control.SetFixedSize(64, 32);
  EXPECT_EQ(control.MinimalWidth, 64);
  EXPECT_EQ(control.MinimalHeight, 32);
  EXPECT_FALSE(control.ResizableHorizontally);
}

TEST(ControlState, CaptionAndContainerType) {
  Counting window;
  window.ControlType = 2;
  Counting panel(&window);
  panel.ControlType = 3;
  ZControl inner(&panel);
  ZControl deeper(&inner);
  EXPECT_EQ(deeper.GetContainerType(), 4) << "the inner control (type 4) is a container";
  inner.ControlType = 7;
  EXPECT_EQ(deeper.GetContainerType(), 3);
  EXPECT_EQ(window.GetContainerType(), 2);

  window.SetCaption(ZString("Title"), 2);
  EXPECT_EQ(window.layouts, 1);
  window.SetCaption(ZString("Title"), 2);
  EXPECT_EQ(window.layouts, 1) << "unchanged: nothing more";
  window.SetCaption(ZString("title"), 2);
  EXPECT_EQ(window.layouts, 2) << "the text compares with case";
}

// A plastic control of constant area: its height for a width and its
// width for a height are 20000 / the other.
class Plasticky : public ZControl {
 public:
  void GetContentSize(int32_t&, int32_t&) override {}
  int32_t ComputePlasticSize(int32_t, int32_t size) override { return 20000 / std::max(size, 1); }
};

TEST(ControlState, APlasticControlTakesTheScreensShapeInFourSteps) {
  // The 1920 x 1080 work area at scale 1: k is 1, the second pair starts
  // at the width 1080. The steps, worked by hand: (100, 200) and
  // (1111, 18), then (109, 183) replaces the second, (192, 104) the first,
  // (143, 139) the first, (161, 124) the second.
  testsupport::RecordedWindowsScope windows;
  Plasticky control;
  int32_t width = 100;
  int32_t height = 50;
  control.ComputeAdaptedPlasticSize(width, height);
  EXPECT_EQ(width, 161);
  EXPECT_EQ(height, 124);
  EXPECT_FALSE(control.Plastic) << "the flag is the control's own again";
  // Never below what was handed in.
  width = 400;
  height = 300;
  control.ComputeAdaptedPlasticSize(width, height);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
}

}  // namespace

}  // namespace control_state_test

namespace {

// The collapsed value as three controls on a ring read it, and their
// "value set" marks.
struct Ring {
  bool collapsed[3];
  bool marked[3];
};
Ring Read(ZControl* const (&c)[3]) {
  Ring r{};
  for (int i = 0; i < 3; ++i) r.collapsed[i] = c[i]->IsCollapsed(), r.marked[i] = c[i]->CollapsedValueSet;
  return r;
}

}  // namespace

// Every change one control of the ring is given reaches each other one,
// with its mark: a value, a binding to a shared boolean, and back to the
// own values; a control that leaves (or goes) takes no more part.
TEST(ControlState, TheCollapsedRingKeepsEverySharingControlsValueAndMarkInStep) {
  ZControl window;
  ZControl a(&window), b(&window);
  auto* gone = new ZControl(&window);
  ZControl* const ring[3] = {&a, &b, gone};
  b.ShareCollapsed(a);
  gone->ShareCollapsed(b);
  ASSERT_EQ(a.NextSharingCollapsed()->NextSharingCollapsed()->NextSharingCollapsed(), &a) << "one ring of three";
  for (ZControl* c : ring) c->CollapsedValueSet = false;
  bool shared = false;
  struct Step {
    const char* what;
    int by;  // the control the change is given to
    int kind;  // 0: SetCollapsed(true), 1: SetCollapsed(false), 2: bind to shared, 3: unbind
  };
  const Step steps[] = {{"collapsed", 1, 0}, {"unfolded", 2, 1}, {"bound", 0, 2}, {"collapsed through the boolean", 1, 0},
                        {"unbound", 2, 3}};
  for (const Step& s : steps) {
    for (ZControl* c : ring) c->CollapsedValueSet = false;
    ZControl& by = *ring[s.by];
    switch (s.kind) {
      case 0: by.SetCollapsed(true); break;
      case 1: by.SetCollapsed(false); break;
      case 2: by.BindCollapsed(&shared); break;
      default: by.BindCollapsed(nullptr); break;
    }
    const Ring r = Read(ring);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(r.marked[i]) << s.what << ": control " << i << "'s mark";
      EXPECT_EQ(r.collapsed[i], r.collapsed[s.by]) << s.what << ": control " << i;
    }
  }
  EXPECT_TRUE(shared) << "the bound boolean took the value";
  EXPECT_FALSE(a.IsCollapsed()) << "unbound: each reads its own value again, unfolded before the binding";
  // One that goes leaves the ring; one that leaves follows no more.
  delete gone;
  EXPECT_EQ(a.NextSharingCollapsed()->NextSharingCollapsed(), &a);
  b.LeaveCollapsedRing();
  a.SetCollapsed(true);
  EXPECT_TRUE(a.IsCollapsed());
  EXPECT_FALSE(b.IsCollapsed());
}

TEST(ControlState, TheCaptionContentIsTheSetOneOrANewLineOfTheCaptionText) {
  ZControl window;
  window.Caption = ZString("Envelope");
  const ZControlContentRef made = window.GetCaptionContent();
  ASSERT_TRUE(made);
  EXPECT_EQ(made.GetText(), ZString("Envelope"));
  EXPECT_NE(made->textFlags & ZControlContent::kSingleLine, 0);
  EXPECT_NE(window.GetCaptionContent().get(), made.get()) << "a new one each time";
  window.CaptionContent = ZControlContentRef::FromString(ZString("Own"), 0);
  EXPECT_EQ(window.GetCaptionContent().get(), window.CaptionContent.get()) << "a reference to the set content";
}

namespace {

class CountingSource : public ZControl {
 public:
  using ZControl::ZControl;
  void RefreshFromSource() override { ++refreshed; }
  int refreshed = 0;
};

}  // namespace

// Any event can tell a control its source changed: each firing re-reads
// it once, and a control that went hears nothing more.
TEST(ControlState, AnEventForwardedToItsOwnerRefreshesItFromItsSource) {
  ZEvent<ZControlNotice> changed;
  ZControl window;
  CountingSource control(&window);
  {
    CountingSource gone(&window);
    changed.AddListener(&control, &ZControl::ForwardEventToOwner<ZControlNotice>);
    changed.AddListener(&gone, &ZControl::ForwardEventToOwner<ZControlNotice>);
    ZControlNotice notice{nullptr, &window, 0};
    changed.ExecuteImmediately(&notice);
    EXPECT_EQ(gone.refreshed, 1);
  }
  ZControlNotice notice{nullptr, &window, 0};
  changed.ExecuteImmediately(&notice);
  EXPECT_EQ(control.refreshed, 2);
}
