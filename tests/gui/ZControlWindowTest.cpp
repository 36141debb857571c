// Windows made of controls: the type and size rules of creation, the modal
// loop's result and when the window hides, the state file on closing, and
// placement inside the work area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZMenuWindow.h"
#include "gui/windows/ZWindows.h"
#include "system/ZFile.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace control_window_test {

namespace {

using testsupport::RecordingWindowSystem;

class ControlWindow : public ::testing::Test {
 protected:
  ZControl* Root() { return windows_.Root(); }
  RecordingWindowSystem& System() { return windows_.System(); }
  // Made anew for each test and destroyed after the test body, so the root outlives the windows
  // the tests build on it.
  testsupport::RecordedWindowsScope windows_;
};

TEST_F(ControlWindow, CreationSetsTypeKeepsGeometryAndRoundsThePlatformSize) {
  struct Case {
    int32_t typeBefore;
    int32_t typeAfter;
  };
  for (const Case c : {Case{8, 2}, Case{23, 23}, Case{0, 0}, Case{1, 1}, Case{4, 2}}) {
    SCOPED_TRACE(c.typeBefore);
    ZControl window(Root());
    window.ControlType = c.typeBefore;
    window.CreateWindow(nullptr, ZString("w"), 1, {0, 0}, {300, 200}, false);
    EXPECT_EQ(window.ControlType, c.typeAfter);
    EXPECT_EQ(window.CaptionKind, 3) << "a caption type 0 becomes 3";
  }

  // Position (0, 0): the control keeps its own position and size.
  ZControl kept(Root());
  kept.SetBounds(0, 0, 120, 90);
  kept.WindowPosition = {33, 44};
  System().windowCalls.clear();
  kept.CreateWindow(nullptr, ZString("kept"), 1, {0, 0}, {300, 200}, false);
  EXPECT_EQ(kept.Width(), 120);
  EXPECT_EQ(kept.Height(), 90);
  // The control's own 120 x 90 and WindowPosition win over the 300 x 200 passed in, because the
  // position passed is (0, 0).
  EXPECT_EQ(System().windowCalls, (std::vector<std::string>{"create 120x90 at 33,44"}));
  EXPECT_TRUE(kept.HasPlatformWindow());
  EXPECT_FALSE(kept.Shown) << "hidden until ShowWindow";
  EXPECT_NE(kept.PaintManager(), nullptr);
  EXPECT_TRUE(kept.FullWindowRepaint);

  // The least platform window, and the size grid.
  ZControl tiny(Root());
  // With a position other than (0, 0) the size passed is used, and 10 is raised to the least side
  // of 16.
  tiny.CreateWindow(nullptr, ZString("tiny"), 1, {5, 5}, {10, 10}, false);
  EXPECT_EQ(tiny.Width(), 16);
  EXPECT_EQ(tiny.Height(), 16);
  windows_.Scope().Gui().SizeGrid = 4;
  ZControl gridded(Root());
  gridded.CreateWindow(nullptr, ZString("grid"), 1, {5, 5}, {101, 50}, false);
  // Sizes round up to the grid of 4: 101 becomes 104 and 50 becomes 52.
  EXPECT_EQ(gridded.Width(), 104);
  EXPECT_EQ(gridded.Height(), 52);
  windows_.Scope().Gui().SizeGrid = 0;
}

TEST_F(ControlWindow, OwnedWindowsFollowTheirOwner) {
  ZControl owner(Root());
  owner.CreateWindow(nullptr, ZString("owner"), 1, {10, 10}, {200, 100}, false);
  ZControl owned(Root());
  // Passing an owner links both ways: owned points at owner, and owner lists owned. Hiding the
  // owner then hides owned too.
  owned.CreateWindow(&owner, ZString("owned"), 1, {20, 20}, {100, 50}, false);
  EXPECT_EQ(owned.OwnerOfWindow, &owner);
  ASSERT_EQ(owner.OwnedWindows, std::vector<ZControl*>{&owned});
  owner.ShowWindow();
  owned.ShowWindow();
  EXPECT_TRUE(owned.IsPlatformWindowVisible());
  owner.HideWindow();
  EXPECT_FALSE(owned.IsPlatformWindowVisible()) << "hidden with the owner";
  EXPECT_FALSE(owner.IsPlatformWindowVisible());
}

TEST_F(ControlWindow, AWindowShownWithoutAFocusedControlFocusesTheFirstThatCanTakeIt) {
  ZControl window(Root());
  auto* label = new ZControl(&window);
  // The first child in order cannot take the focus, so ShowWindow must pass over it to reach
  // first.
  label->TabStop = false;
  auto* first = new ZControl(&window);
  auto* second = new ZControl(&window);
  for (ZControl* c : {label, first, second}) c->SetSize(40, 20);
  window.CreateWindow(nullptr, ZString("focus"), 1, {0, 0}, {200, 100}, false);
  window.ShowWindow();
  EXPECT_EQ(window.FocusControl, first);
  second->SetFocus();
  window.HideWindow();
  window.ShowWindow();
  EXPECT_EQ(window.FocusControl, second) << "a focused control keeps the focus";
}

TEST_F(ControlWindow, OnlyAResizableWindowMaximisesAndAResizeInProgressEndsWithIt) {
  ZControl window(Root());
  window.CreateWindow(nullptr, ZString("max"), 1, {0, 0}, {200, 100}, false);
  // Set by hand to look like a drag of the right edge in progress, which Maximize must end.
  window.MoveResizeEdges = ZControl::kEdgeRight;
  window.MoveTracking = true;
  window.Maximize();
  EXPECT_TRUE(window.IsMaximized());
  EXPECT_EQ(window.MoveResizeEdges, 0);
  EXPECT_FALSE(window.MoveTracking);
  window.Restore();
  EXPECT_FALSE(window.IsMaximized());

  ZControl fixed(Root());
  fixed.CreateWindow(nullptr, ZString("fixed"), 1, {0, 0}, {200, 100}, false);
  fixed.ResizableHorizontally = false;
  fixed.ResizableVertically = false;
  fixed.Maximize();
  EXPECT_FALSE(fixed.IsMaximized());
}

TEST_F(ControlWindow, TheModalLoopEndsWithCancelOnCloseAndHidesOnlyWhenItReturns) {
  ZControl window(Root());
  window.AutoSaveState = false;
  window.CreateWindow(nullptr, ZString("modal"), 1, {10, 10}, {200, 100}, false);
  bool visibleAtClose = false;
  // The recorder calls this in place of a real loop, from inside ShowModal. The visibility is
  // noted right after CloseWindow, because by the time ShowModal returns the window is hidden.
  System().onModalLoop = [&](ZControl& modal) {
    EXPECT_EQ(&modal, &window);
    EXPECT_TRUE(window.Running);
    window.CloseWindow();
    visibleAtClose = window.IsPlatformWindowVisible();
  };
  EXPECT_EQ(window.ShowModal(), 2);
  EXPECT_TRUE(visibleAtClose) << "closing a modal window only ends its loop";
  EXPECT_FALSE(window.IsPlatformWindowVisible()) << "hidden once ShowModal returned";
  EXPECT_FALSE(window.Running);

  // EndModal from inside gives its result.
  System().onModalLoop = [&](ZControl&) { window.EndModal(1); };
  // The value passed to EndModal comes back from ShowModal; the same window can run again after
  // its first loop ended.
  EXPECT_EQ(window.ShowModal(), 1);

  // Without a platform window: 2 at once, no loop.
  ZControl bare(Root());
  System().calls.clear();
  EXPECT_EQ(bare.ShowModal(), 2);
  EXPECT_TRUE(System().calls.empty());
}

TEST_F(ControlWindow, ANonModalWindowClosedGetsCancelAndHides) {
  ZControl window(Root());
  window.AutoSaveState = false;
  window.CreateWindow(nullptr, ZString("tool"), 1, {10, 10}, {200, 100}, false);
  window.ShowNonModal();
  EXPECT_TRUE(window.IsPlatformWindowVisible());
  EXPECT_TRUE(window.Running);
  // With no loop waiting to return, CloseWindow does the hiding itself, unlike in the modal case
  // above.
  window.CloseWindow();
  EXPECT_EQ(window.ModalResult, 2);
  EXPECT_FALSE(window.IsPlatformWindowVisible());
  EXPECT_FALSE(window.Running);
}

TEST_F(ControlWindow, NoStateSaveOnCancelKeepsTheFileOnCancelOnly) {
  // The cancel pass has to come first: both windows have the same name, and a file written for
  // result 1 would make the check for 2 fail.
  for (const int32_t result : {2, 1}) {
    SCOPED_TRACE(result);
    ZControl window(Root(), ZString("Cancelled"));
    window.NoStateSaveOnCancel = true;
    window.CreateWindow(nullptr, ZString("dialog"), 1, {10, 10}, {200, 100}, false);
    const ZString path = window.GetStateFilePath();
    System().onModalLoop = [&](ZControl&) { window.EndModal(result); };
    EXPECT_EQ(window.ShowModal(), result);
    EXPECT_EQ(ZFile::FileExists(path), result == 1);
  }
}

TEST_F(ControlWindow, PopupsAndMovesStayInsideTheWorkArea) {
  const ZRect area = RecordingWindowSystem::WorkArea();
  // An anchor 40 x 20 at the left edge of a window at the screen's left
  // edge: a 200 x 100 pop-up below it starts at the work area's left edge.
  ZControl anchorWindow(Root());
  anchorWindow.CreateWindow(nullptr, ZString("anchors"), 1, {0, 0}, {300, 200}, false);
  ZControl anchor(&anchorWindow);
  anchor.SetBounds(0, 30, 40, 20);
  ZControl popup(Root());
  popup.CreateWindow(&anchorWindow, ZString(""), 1, {1, 1}, {200, 100}, false);
  popup.SetFixedSize(200, 100);
  popup.PlacePopup(&anchor, true);
  EXPECT_EQ(popup.WindowPosition.x, area.left);
  // The anchor starts at 30 and is 20 high, so the first row below it is 50.
  EXPECT_EQ(popup.WindowPosition.y, 50) << "below the anchor";
  EXPECT_EQ(popup.Width(), 200);
  EXPECT_EQ(popup.Height(), 100);

  // A point 10 pixels left of the right edge: the right edge meets the
  // work area's.
  ZControl moved(Root());
  moved.CreateWindow(nullptr, ZString("moved"), 1, {5, 5}, {100, 60}, false);
  moved.MoveWindowTo({area.right - 10, 300});
  // The work area's right edge is inclusive, hence the - 1. At right - 10 a window 100 wide would
  // overrun by 89 pixels, so it is pulled back to right - 99.
  EXPECT_EQ(moved.WindowPosition.x + moved.Width() - 1, area.right);
  EXPECT_EQ(moved.WindowPosition.y, 300);
  moved.MoveWindowTo({-50, area.bottom});
  // Each side is limited on its own: -50 is raised to the left edge, and a top at the bottom edge
  // is pulled up by 59 for a height of 60.
  EXPECT_EQ(moved.WindowPosition.x, area.left);
  EXPECT_EQ(moved.WindowPosition.y + moved.Height() - 1, area.bottom);

  int32_t w = 0;
  int32_t h = 0;
  moved.GetWorkAreaSize(w, h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
}

TEST_F(ControlWindow, MenusHostedWindowsAndMinimising) {
  ZControl owner(Root());
  owner.CreateWindow(nullptr, ZString("owner"), 1, {10, 10}, {200, 100}, false);
  ZControl item(&owner);
  ZMenuWindow menu(item, ZString("menu"));
  EXPECT_EQ(menu.ControlType, 23);
  EXPECT_EQ(menu.CaptionKind, 0);
  // The owner is the window that holds the item, not the item itself, and the constructor has
  // already made the platform window.
  EXPECT_EQ(menu.OwnerOfWindow, &owner);
  EXPECT_TRUE(menu.ClosesOnFocusLoss);
  EXPECT_FALSE(menu.AutoSaveState);
  EXPECT_TRUE(menu.HasPlatformWindow());

  ZControl editor(Root());
  editor.SetBounds(0, 0, 10, 300);
  EXPECT_TRUE(editor.CreateHostedWindow(0, true));
  EXPECT_FALSE(editor.CreateHostedWindow(0, true)) << "it has one already";
  EXPECT_EQ(editor.Width(), 16);
  EXPECT_TRUE(editor.CanMinimize());
  // A non-zero parent marks the window as hosted and stops it from minimising; passing 0 further
  // down undoes the marking.
  editor.SetHostParent(0x1234);
  EXPECT_TRUE(editor.Hosted);
  EXPECT_FALSE(editor.CanMinimize());
  // A dialog of the hosted editor while it runs.
  ZControl dialog(Root());
  dialog.CreateWindow(&editor, ZString("dialog"), 1, {5, 5}, {50, 50}, false);
  EXPECT_TRUE(dialog.CanMinimize());
  // A dialog owned by a hosted window may minimise until it runs; Running alone makes the
  // difference here.
  dialog.Running = true;
  EXPECT_FALSE(dialog.CanMinimize());
  dialog.Running = false;
  editor.SetHostParent(0);
  EXPECT_FALSE(editor.Hosted);
}

TEST_F(ControlWindow, TheMoveResizeRectangleKeepsTheLimits) {
  ZControl window(Root());
  window.CreateWindow(nullptr, ZString("sized"), 1, {100, 100}, {300, 200}, false);
  window.MinimalWidth = 120;
  window.MinimalHeight = 80;
  window.MaxWindowWidth = 400;
  // The left edge dragged 250 pixels right: the minimum holds, the right
  // edge stays.
  window.BeginMoveResize({0, 50}, 0x01);
  window.ComputeMoveResizeRect({250, 50});
  // Dragging by 250 would leave a width of 50, below the minimum of 120. The left edge stops at
  // 280, so the right edge stays at 100 + 300 = 400.
  EXPECT_EQ(window.ProposedRect.x, 100 + 300 - 120);
  EXPECT_EQ(window.ProposedRect.width, 120);
  EXPECT_EQ(window.ProposedRect.height, 200) << "unchanged";
  // The right edge grabbed 10 pixels inside and dragged far: the maximum.
  window.BeginMoveResize({290, 50}, 0x02);
  // The distance from the pointer to the grabbed edge: 300 - 290. It is static, shared by all
  // windows, and set anew by BeginMoveResize. The window is still 300 wide here, since the earlier
  // computation changed ProposedRect and not the window.
  EXPECT_EQ(ZControl::MoveResizeGrabOffset.x, 10);
  window.ComputeMoveResizeRect({900, 50});
  EXPECT_EQ(window.ProposedRect.width, 400);
  // Not resizable vertically: the bottom edge keeps the minimum.
  window.ResizableVertically = false;
  window.BeginMoveResize({50, 195}, 0x08);
  window.ComputeMoveResizeRect({50, 400});
  // The drag to 400 is ignored, and so is the present height of 200: the minimum is what a fixed
  // direction gets.
  EXPECT_EQ(window.ProposedRect.height, 80);
  EXPECT_TRUE(window.MoveOrResizeInProgress);
}

TEST_F(ControlWindow, AManualSectionShowsAndClosesTheWindowWithoutSavingItsState) {
  ZControl window(Root(), ZString("Manual"));
  window.ClosesOnFocusLoss = true;
  window.CreateWindow(nullptr, ZString("manual"), 1, {10, 10}, {100, 60}, false);
  System().windowCalls.clear();
  window.WriteSubWindowManual(nullptr, ZString("Title"), ZString(""));
  // (its first layout placed it before it showed)
  ASSERT_GE(System().windowCalls.size(), 2u);
  // The last two calls are read from the end, because layout calls come before them; the size
  // check above keeps the index size() - 2 in range.
  EXPECT_EQ(System().windowCalls.back(), "hide");
  EXPECT_EQ(System().windowCalls[System().windowCalls.size() - 2], "show");
  EXPECT_FALSE(window.ClosesOnFocusLoss);
  EXPECT_FALSE(ZFile::FileExists(window.GetStateFilePath()));
}

}  // namespace

}  // namespace control_window_test
