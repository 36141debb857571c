// Scroll bars and zoom scroll bars: the wheel by increase a notch, paging
// at the end, the clamp that can go below the minimum against the state's
// cut page, the thumb's minimal length, a track press paging once, the
// state hiding or disabling a bar; the zoom bar's mapping, its buttons,
// lock and external zoom, and its round trip through the inner bar.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZZoomScrollBar.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZValueControlsFixture.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace scroll_bars_test {
namespace {

using testsupport::Event;

struct Counter : ZEventReceiver {
  void On(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

class ScrollBars : public testsupport::ValueControlsFixture {
 protected:
  ZScrollBar* Bar(int32_t orientation = ZScrollBar::kVertical) {
    auto* bar = new ZScrollBar(window, ZString("Bar"), orientation, 0, 100, 0, 10, 1);
    Place(*bar, 0, 0, orientation == ZScrollBar::kVertical ? 12 : 200, orientation == ZScrollBar::kVertical ? 200 : 12);
    bar->Changed.AddListener(&changes, &Counter::On);
    return bar;
  }
  Counter changes;
};

TEST_F(ScrollBars, ANotchMovesByTheIncreaseAndASmallerDeltaByItsSign) {
  struct Case {
    int32_t orientation;
    int32_t delta;
    int32_t position;
  } cases[] = {{ZScrollBar::kVertical, 120, 47},  {ZScrollBar::kVertical, 60, 47},
               {ZScrollBar::kVertical, 240, 44},  {ZScrollBar::kVertical, -120, 53},
               {ZScrollBar::kHorizontal, 120, 53}, {ZScrollBar::kVertical, 0, 50}};
  for (const Case& c : cases) {
    ZScrollBar* bar = Bar(c.orientation);
    bar->Increase = 3;
    bar->SetPosition(50, false);
    EXPECT_EQ(bar->OnEvent(Event(ZControlEvent::kWheel, ZPoint{}, 0, c.delta)), 1);
    EXPECT_EQ(bar->Position, c.position) << c.delta;
    delete bar;
  }
}

TEST_F(ScrollBars, PageDownAtTheEndChangesNothingAndTellsNobody) {
  ZScrollBar* bar = Bar();
  bar->SetPosition(91, false);
  EXPECT_EQ(bar->Position, 91);
  bar->OnEvent(Event(ZControlEvent::kKeyDown, ZPoint{}, 0, 0, 34));
  EXPECT_EQ(bar->Position, 91);
  EXPECT_EQ(changes.count, 0);
  bar->OnEvent(Event(ZControlEvent::kKeyDown, ZPoint{}, 0, 0, 33));
  EXPECT_EQ(bar->Position, 81);
  EXPECT_EQ(changes.count, 1);
  // The arrows: Down towards the maximum, Up towards the minimum.
  bar->OnEvent(Event(ZControlEvent::kKeyDown, ZPoint{}, 0, 0, ZControlEvent::kDownKey));
  EXPECT_EQ(bar->Position, 82);
  bar->OnEvent(Event(ZControlEvent::kKeyDown, ZPoint{}, 0, 0, 36));
  EXPECT_EQ(bar->Position, 0);
}

TEST_F(ScrollBars, APageLargerThanTheRangeClampsBelowTheMinimumWhileTheStateCutsIt) {
  ZScrollBar* bar = Bar();
  bar->ReadDescription(*testsupport::SheetNode("<scrollbar mmin='0' mmax='9' pagesize='20' position='3'/>"));
  EXPECT_EQ(bar->Position, 3) << "as read";
  bar->SetPosition(0, false);
  EXPECT_EQ(bar->Position, -10);
  ZDataNode state(ZString("state"));
  bar->SaveState(state);
  EXPECT_EQ(state.GetAttributeText(ZHashedName("pos"), ZString()), ZString("-10"));
  bar->LoadState(state);
  EXPECT_EQ(bar->PageSize, 10);
  EXPECT_EQ(bar->Position, 0);
}

TEST_F(ScrollBars, AShortThumbGrowsAboutItsMiddleAndStaysInTheTrack) {
  ZScrollBar* bar = Bar();
  bar->SetRange(0, 999, 0, 10, false);
  struct Case {
    int32_t position;
    int32_t start;
    int32_t end;
  } cases[] = {{0, 16, 46}, {495, 85, 115}, {990, 153, 183}};
  for (const Case& c : cases) {
    bar->SetPosition(c.position, false);
    bar->ComputeThumb(16, 31);
    EXPECT_EQ(bar->ThumbStart, c.start) << c.position;
    EXPECT_EQ(bar->ThumbEnd, c.end) << c.position;
    EXPECT_GE(bar->ThumbStart, 16);
    EXPECT_LE(bar->ThumbEnd, 200 - 16 - 1);
  }
}

TEST_F(ScrollBars, ATrackPressPagesOnceAndTheThumbDrags) {
  ZScrollBar* bar = Bar();
  bar->ComputeThumb(16, 10);
  // Points along the bar, in window coordinates.
  const ZPoint o = bar->EventPoint(Event(ZControlEvent::kMove, ZPoint{0, 0}));
  const auto at = [o](int32_t along) { return ZPoint{6 - o.x, along - o.y}; };
  ZControlEvent press = Event(ZControlEvent::kLeftDown, at(150), ZControlEvent::kLeftButton);
  bar->HandleMouse(16, press, 0);
  EXPECT_EQ(bar->Position, 10);
  ZControlEvent move = Event(ZControlEvent::kMove, at(160), ZControlEvent::kLeftButton);
  bar->HandleMouse(16, move, 0);
  EXPECT_EQ(bar->Position, 10) << "holding does not repeat";
  ZControlEvent release = Event(ZControlEvent::kLeftUp, at(160));
  bar->HandleMouse(16, release, 0);
  EXPECT_EQ(changes.count, 1);
  // A press on the thumb grabs it; the move drags by the track's scale.
  bar->ComputeThumb(16, 10);
  ZControlEvent grab = Event(ZControlEvent::kLeftDown, at(bar->ThumbStart), ZControlEvent::kLeftButton);
  bar->HandleMouse(16, grab, 0);
  EXPECT_TRUE(bar->Dragging);
  ZControlEvent drag = Event(ZControlEvent::kMove, at(bar->ThumbStart + 42), ZControlEvent::kLeftButton);
  bar->HandleMouse(16, drag, 0);
  EXPECT_EQ(bar->Position, (bar->ThumbStart + 42 - 16) * 101 / 168);
  bar->HandleMouse(16, release, 0);
  EXPECT_FALSE(bar->Dragging);
  EXPECT_EQ(bar->GrabOffset, -1);
}

TEST_F(ScrollBars, LoadingAOnePageRangeHidesWithAutoHideAndDisablesWithout) {
  for (bool autoHide : {true, false}) {
    ZScrollBar* bar = Bar();
    bar->HideWhenNotNeeded = autoHide;
    auto state = testsupport::SheetNode("<state mmin='0' mmax='9' pagesize='10' pos='0'/>");
    bar->LoadState(*state);
    EXPECT_EQ(bar->Shown, !autoHide);
    EXPECT_EQ(bar->IsEnabled(), autoHide);
    delete bar;
  }
}

class ZoomBars : public testsupport::ValueControlsFixture {
 protected:
  ZZoomScrollBar* Zoomer(double min = 0.0, double max = 1.0) {
    auto* zoom = new ZZoomScrollBar(window, ZString("Zoom"), 1, min, max, ZZoomScrollBar::kAllButtons, 0.1);
    zoom->Changed.AddListener(&changes, &Counter::On);
    return zoom;
  }
  static void RunPosted() { ZGlobalPendingEvents().ExecuteAll(); }
  Counter changes;
};

TEST_F(ZoomBars, TheWholeRangeDisablesTheBarAndTheOutButtons) {
  ZZoomScrollBar* zoom = Zoomer();
  EXPECT_EQ(zoom->Bar()->PageSize, 1 << 30);
  EXPECT_FALSE(zoom->Bar()->IsEnabled());
  EXPECT_FALSE(zoom->ZoomOutButton()->IsEnabled());
  EXPECT_FALSE(zoom->ZoomDefaultButton()->IsEnabled());
  EXPECT_TRUE(zoom->ZoomInButton()->IsEnabled());
  EXPECT_EQ(zoom->ZoomInButton()->Name(), ZString("ZoomIn"));
  EXPECT_EQ(zoom->Bar()->Name(), ZString("ScrollBar"));
}

TEST_F(ZoomBars, ZoomInAndOutAboutTheMiddleAndStopAtTheMinimum) {
  ZZoomScrollBar* zoom = Zoomer();
  zoom->ZoomIn(true, false);
  EXPECT_NEAR(zoom->Position(), 0.1, 1e-12);
  EXPECT_NEAR(zoom->Visible(), 0.8, 1e-12);
  EXPECT_EQ(changes.count, 1);
  EXPECT_TRUE(zoom->Bar()->IsEnabled());
  zoom->ZoomOut(true, false);
  EXPECT_NEAR(zoom->Visible(), 1.0, 1e-12);
  EXPECT_NEAR(zoom->Position(), 0.0, 1e-12);
  for (int32_t i = 0; i < 20; ++i) zoom->ZoomIn(false, false);
  EXPECT_DOUBLE_EQ(zoom->Visible(), 0.1);
  EXPECT_FALSE(zoom->ZoomInButton()->IsEnabled());
}

TEST_F(ZoomBars, TheInnerPositionMapsTheRangeAndComesBack) {
  ZZoomScrollBar* zoom = Zoomer(10.0, 20.0);
  zoom->SetRange(10.0, 20.0, 15.0, 2.0, false);
  EXPECT_EQ(zoom->Bar()->Position, 536870911);
  zoom->Bar()->SetPosition(536870911, true);
  ExecuteOnChange(*zoom->Bar());
  EXPECT_NEAR(zoom->Position(), 15.0, 1e-8);
  // Scroll(3) moves three increases towards the start.
  const int32_t before = zoom->Bar()->Position;
  const int32_t step = zoom->Bar()->Increase;
  zoom->Scroll(3, true);
  // Each step comes back through the position, within its rounding.
  EXPECT_NEAR(zoom->Bar()->Position, before - 3 * step, 3);
  EXPECT_NEAR(zoom->Position(), 15.0 - 3.0 * step * 10.0 / 1073741823, 1e-6);
}

TEST_F(ZoomBars, LockedTheButtonsDoNothingAndExternalZoomOnlyAsks) {
  ZZoomScrollBar* zoom = Zoomer();
  bool locked = true;
  zoom->SetLockLink(&locked, false);
  zoom->ZoomInButton()->Click(ZPoint{});
  RunPosted();
  EXPECT_DOUBLE_EQ(zoom->Visible(), 1.0);
  EXPECT_FALSE(zoom->ZoomInButton()->IsEnabled());
  zoom->ZoomIn(false, true);
  EXPECT_NEAR(zoom->Visible(), 0.8, 1e-12) << "forced";
  zoom->SetLockLink(nullptr, false);
  Counter asked;
  zoom->ZoomInRequested.AddListener(&asked, &Counter::On);
  zoom->ExternalZoom = true;
  zoom->ZoomInAt(0.5, true, false);
  EXPECT_EQ(asked.count, 1);
  EXPECT_NEAR(zoom->Visible(), 0.8, 1e-12);
}

TEST_F(ZoomBars, TheElementWithoutAttributesGetsItsPartsFromItsReader) {
  window->ReadDescription(*testsupport::SheetNode("<window><zoomer/></window>"));
  auto* zoom = dynamic_cast<ZZoomScrollBar*>(window->Children().back());
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(zoom->Bar(), nullptr);
  EXPECT_NE(zoom->LockButton(), nullptr);
  EXPECT_EQ(zoom->RangeMin, 0.0);
  EXPECT_EQ(zoom->RangeMax, 1.0);
  EXPECT_EQ(zoom->Visible(), 1.0);
  EXPECT_EQ(zoom->ControlType, 0);
  EXPECT_FALSE(zoom->TabStop);
}

}  // namespace
}  // namespace scroll_bars_test
