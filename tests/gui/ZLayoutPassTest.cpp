// The layout pass: placement of a child in the rectangle a layout gives it,
// the two child measures, the client rectangle with and without layouts,
// layouts working in each other's remainders, the bottom-up measurement,
// and a window fitted to the work area and the size grid through the
// recording window system (no display).
#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/windows/ZWindows.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZLayoutFixture.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace layout_pass_test {

namespace {

using testsupport::RectOf;
using testsupport::SizedControl;

class LayoutPass : public testsupport::ZeroBorderLayoutFixture {};

TEST_F(LayoutPass, APlacedControlKeepsOrFillsItsSizeByRatioPlacementAndAspect) {
  struct Case {
    const char* what;
    int32_t ratio;  // both axes
    uint8_t placement;
    bool aspectX, aspectY;
    int32_t border;
    ZRect rect;
    ZRect expected;
  };
  // A 20 x 10 control of minimal size 40 x 20.
  const Case cases[] = {
      {"ratio 0, left top", 0, 5, false, false, 0, {0, 0, 99, 49}, {0, 0, 19, 9}},
      {"ratio 0, right bottom, border 2", 0, 10, false, false, 2, {0, 0, 99, 49}, {78, 38, 97, 47}},
      // Spare 81 x 41: the centre rounds down, the border plays no part.
      {"ratio 0, centred, odd spare", 0, 0, false, false, 3, {0, 0, 100, 50}, {40, 20, 59, 29}},
      {"ratio 100 fills minus the borders", 100, 5, false, false, 3, {0, 0, 99, 49}, {3, 3, 96, 46}},
      {"placement 16 fills", 0, 16, false, false, 0, {10, 10, 59, 39}, {10, 10, 59, 39}},
      {"keep aspect in both axes", 0, 5, true, true, 0, {0, 0, 99, 99}, {0, 24, 99, 73}},
      {"keep aspect in one axis fills", 0, 5, true, false, 0, {0, 0, 99, 99}, {0, 0, 99, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZControl* child = Child(20, 10);
    child->MinimalWidth = 40;
    child->MinimalHeight = 20;
    child->LayoutRatioX = child->LayoutRatioY = c.ratio;
    child->LayoutPlacement = c.placement;
    child->KeepAspectRatioX = c.aspectX;
    child->KeepAspectRatioY = c.aspectY;
    child->EffectiveLayoutBorder = ZSize{c.border, c.border};
    child->SetLayoutRect(c.rect);
    EXPECT_EQ(RectOf(*child), c.expected);
    delete child;
  }
}

TEST_F(LayoutPass, ACollapsedControlKeepsItsHeightAndMeasuresByItsCollapsedSize) {
  owner.SetBounds(0, 0, 100, 100);
  auto* stack = new ZStackLayout(owner, ZStackLayout::kVertical);
  ZControl* child = Child(60, 40);
  stack->AddControl(*child);
  child->Collapsed = true;
  child->CollapsedHeight = 12;
  child->MinimalWidth = 30;
  child->MinimalHeight = 25;
  child->EffectiveLayoutBorder = ZSize{2, 3};
  // Placed with ratio 100: the width follows, the stored height stays.
  child->SetLayoutRect({0, 0, 99, 49});
  EXPECT_EQ(child->Width(), 96);
  EXPECT_EQ(child->Height(), 40);
  EXPECT_EQ(child->GetLayoutHeight(), 12 + 6) << "collapsed height, not size y";
  child->Collapsed = false;
  EXPECT_EQ(child->GetDemandedLayoutWidth(), 30 + 4) << "ratio 100: the minimal width only";
  EXPECT_EQ(child->GetLayoutWidth(), 96 + 4);
  child->LayoutRatioX = 0;
  EXPECT_EQ(child->GetDemandedLayoutWidth(), 96 + 4) << "ratio 0: the size counts";
  child->Collapsed = true;
  child->CaptionKind = 1;
  owner.LayoutActive = true;
  owner.MarkLayoutDirty();
  // The arrange takes the collapsed size from the style (its caption, 18
  // high) and the visible rectangle uses it; the stored height stays.
  EXPECT_EQ(child->CollapsedHeight, 18);
  EXPECT_EQ(child->VisibleRect, (ZRect{0, 0, 95, 17}));
  EXPECT_EQ(child->Height(), 40);
}

TEST_F(LayoutPass, WithoutLayoutsTheClientRectangleStaysAndFreeChildrenAreClippedToIt) {
  style.borders0 = style.borders1 = ZSize{2, 2};
  owner.SizeFollowsMinimalSize = false;
  owner.SetBounds(0, 0, 100, 80);
  ZControl* free = Child(20, 20);
  free->SetBounds(90, 70, 20, 20);
  owner.PerformLayout();
  EXPECT_EQ(owner.ClientRect, (ZRect{2, 2, 97, 77}));
  EXPECT_EQ(owner.FullClientRect, owner.ClientRect);
  // At (92, 72) in the window: 6 x 6 of it lie inside the client area.
  EXPECT_EQ(free->PositionInWindow, (ZPoint{92, 72}));
  EXPECT_EQ(free->VisibleRect, (ZRect{0, 0, 5, 5}));
  EXPECT_EQ(RectOf(*free), (ZRect{90, 70, 109, 89})) << "a free control keeps its place";
}

TEST_F(LayoutPass, TheSecondLayoutWorksInWhatTheFirstLeft) {
  const auto arrange = [this](bool leftFirst) {
    owner.DestroyChildren(0);
    owner.SizeFollowsMinimalSize = false;
    owner.SetBounds(0, 0, 100, 100);
    ZControl* a = Child(30, 10);
    ZControl* b = Child(10, 20);
    auto makeLeft = [&] { (new ZSideLayout(owner, ZSideLayout::kLeft))->AddControl(*a); };
    auto makeTop = [&] { (new ZSideLayout(owner, ZSideLayout::kTop))->AddControl(*b); };
    if (leftFirst) {
      makeLeft();
      makeTop();
    } else {
      makeTop();
      makeLeft();
    }
    for (ZLayout* layout : owner.Layouts()) layout->LayoutSpace = -1;
    owner.LayoutActive = true;
    owner.MarkLayoutDirty();
    return std::vector<ZRect>{RectOf(*a), RectOf(*b), owner.ClientRect};
  };
  EXPECT_EQ(arrange(true), (std::vector<ZRect>{{0, 0, 29, 99}, {30, 0, 99, 19}, {30, 20, 99, 99}}));
  EXPECT_EQ(arrange(false), (std::vector<ZRect>{{0, 20, 29, 99}, {0, 0, 99, 19}, {30, 20, 99, 99}}));
}

TEST_F(LayoutPass, DeletingALayoutLeavesItsChildrenAliveAndFree) {
  auto* layout = new ZSideLayout(owner, ZSideLayout::kTop);
  ZControl* children[3] = {Child(10, 10), Child(10, 10), Child(10, 10)};
  for (ZControl* c : children) layout->AddControl(*c);
  ASSERT_EQ(owner.Layouts().size(), 1u);
  delete layout;
  EXPECT_TRUE(owner.Layouts().empty());
  ASSERT_EQ(owner.Children().size(), 3u);
  for (ZControl* c : children) {
    EXPECT_FALSE(c->InALayout);
    EXPECT_EQ(c->OwningLayout, nullptr);
  }
  // A child that goes leaves its layout.
  auto* again = new ZSideLayout(owner, ZSideLayout::kTop);
  for (ZControl* c : children) again->AddControl(*c);
  delete children[1];
  EXPECT_EQ(again->Children(), (std::vector<ZControl*>{children[0], children[2]}));
}

TEST_F(LayoutPass, MinimalSizesAreMeasuredBottomUpAndTheLastSpacingIsDropped) {
  owner.SetBounds(0, 0, 300, 300);
  auto* top = new ZSideLayout(owner, ZSideLayout::kTop);
  auto* child = new SizedControl(&owner, 40, 20);
  top->AddControl(*child);
  owner.PerformLayout();
  EXPECT_EQ(child->MinimalWidth, 40);
  EXPECT_EQ(child->MinimalHeight, 20);
  // Nothing follows the strip: its spacing (1) is not needed, and a window
  // that nothing in it can use more room takes its minimal size.
  EXPECT_EQ(owner.MinimalWidth, 40);
  EXPECT_EQ(owner.MinimalHeight, 20);
  EXPECT_EQ(owner.Width(), 40);
  EXPECT_EQ(owner.Height(), 20);
  EXPECT_TRUE(owner.MinimalSizeDetected);
  EXPECT_TRUE(owner.LayoutActive);
  EXPECT_EQ(RectOf(*child), (ZRect{0, 0, 39, 19}));
  EXPECT_EQ(owner.ControlType, 2) << "a window is styled as a window";
}

// --- windows: the recording window system's work area is (0, 0, 1919, 1079)

class WindowLayout : public ::testing::Test {
 protected:
  WindowLayout() {
    scope.Gui().EnsureWindowSystem(system);
    style.borders0 = style.borders1 = ZSize{0, 0};
    window.SetStyle(&style);
    window.CentreOnScreen = false;
    window.RegisterWindow();
  }
  ~WindowLayout() override {
    ZWindows::DisableFitToScreen = false;
    window.UnregisterWindow();
  }

  testsupport::GuiModuleScope scope;
  testsupport::RecordingWindowSystem* system = new testsupport::RecordingWindowSystem();
  testsupport::TestBaseStyle style;
  ZControl window;
};

TEST_F(WindowLayout, OnlyAWindowLargerThanTheWorkAreaIsMovedInsideAndCut) {
  window.WindowPosition = {-50, 100};
  window.SetBounds(0, 0, 2000, 300);
  window.ApplyWindowRect();
  window.WindowPosition = {1800, 1000};
  window.SetBounds(0, 0, 400, 200);
  window.ApplyWindowRect();
  ZWindows::DisableFitToScreen = true;
  window.WindowPosition = {-50, 100};
  window.SetBounds(0, 0, 2000, 300);
  window.ApplyWindowRect();
  EXPECT_EQ(system->windowRects, (std::vector<ZRect>{{0, 100, 1919, 399},
                                                     {1800, 1000, 2199, 1199},
                                                     {-50, 100, 1949, 399}}));
}

TEST_F(WindowLayout, TheSizeGridRoundsBothSizesUp) {
  scope.Gui().SizeGrid = 8;
  window.WindowPosition = {10, 20};
  window.SetBounds(0, 0, 101, 50);
  window.ApplyWindowRect();
  scope.Gui().SizeGrid = 0;
  ASSERT_EQ(system->windowRects.size(), 1u);
  EXPECT_EQ(system->windowRects[0], (ZRect{10, 20, 113, 75}));
  EXPECT_EQ(window.Width(), 104);
  EXPECT_EQ(window.Height(), 56);
}

TEST_F(WindowLayout, ALayoutRequestOnAChildRearrangesOnlyItsSubtree) {
  window.SizeFollowsMinimalSize = false;
  window.SetBounds(0, 0, 200, 100);
  auto* left = new ZSideLayout(window, ZSideLayout::kLeft);
  auto* a = new SizedControl(&window, 50, 20);
  auto* b = new SizedControl(&window, 50, 20);
  left->AddControl(*a);
  left->AddControl(*b);
  auto* inner = new ZStackLayout(*a, ZStackLayout::kVertical);
  auto* leaf = new SizedControl(a, 10, 10);
  inner->AddControl(*leaf);
  window.UpdateLayout();
  EXPECT_TRUE(system->windowRects.empty()) << "no layout before the window completed one";
  window.PerformLayout();
  const size_t rects = system->windowRects.size();
  ASSERT_EQ(rects, 1u);
  const ZRect leafRect = RectOf(*leaf);
  // Moved by hand: a re-arrange of a's subtree puts the leaf back and
  // leaves b alone.
  b->SetBounds(5, 5, 7, 7);
  leaf->SetBounds(1, 1, 2, 2);
  b->Shown = false;
  b->UpdateLayout();
  EXPECT_EQ(RectOf(*leaf), (ZRect{1, 1, 2, 2})) << "a hidden control's request does nothing";
  b->Shown = true;
  a->UpdateLayout();
  EXPECT_EQ(RectOf(*leaf), leafRect);
  EXPECT_EQ(RectOf(*b), (ZRect{5, 5, 11, 11}));
  EXPECT_EQ(system->windowRects.size(), rects);
}

// The style prepares a control before its geometry is used (its style
// applied, each arrange) and releases it once when the control lets the
// style go, here when it leaves the window; a control that goes tells no
// style (the style may be gone before it).
TEST_F(WindowLayout, TheStylePreparesEachControlBeforeItsGeometryAndReleasesItOnce) {
  auto* child = new ZControl(&window, ZString("Child"));
  child->MinimalClientSize = ZSize{40, 20};
  window.ApplyStyle();
  EXPECT_NE(std::find(style.prepared.begin(), style.prepared.end(), child), style.prepared.end()) << "measured";
  style.prepared.clear();
  window.SetBounds(0, 0, 200, 100);
  window.LayoutActive = true;
  window.MarkLayoutDirty();
  EXPECT_NE(std::find(style.prepared.begin(), style.prepared.end(), &window), style.prepared.end());
  EXPECT_NE(std::find(style.prepared.begin(), style.prepared.end(), child), style.prepared.end()) << "arranged";
  EXPECT_TRUE(child->StylePrepared);
  EXPECT_TRUE(style.released.empty());
  child->SetParent(nullptr);
  EXPECT_EQ(style.released, (std::vector<ZControl*>{child})) << "once, when it leaves";
  EXPECT_FALSE(child->StylePrepared);
  style.released.clear();
  auto* other = new ZControl(&window, ZString("Other"));
  window.MarkLayoutDirty();
  delete other;
  EXPECT_TRUE(style.released.empty());
  delete child;
}

}  // namespace

}  // namespace layout_pass_test
