// The tab set: one tab never scrolls, fit-all rows overlap when too wide,
// scrolling to the last tab, clicks on the selected tab, the loaded
// "selected" clamped, and which menu a right click opens.
#include <gtest/gtest.h>

#include "core/ZEvent.h"
#include "gui/standard/ZRepeaterButton.h"
#include "gui/standard/ZTabSet.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZTexturedStyle.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZValueControlsFixture.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace tab_set_test {
namespace {

using testsupport::Event;

// Exercises a tab set inside a window that wears the built-in style, because the tab frames and
// the client area come from that style. Make builds the set with chosen tab lengths and updates
// the visible rectangles, after which the tab rectangles and the scroll offset can be read. Clicks
// are aimed with Centre, which turns a tab's rectangle into a window point. The selection changes
// at once, while its Changed notice is posted and reaches the counter through RunPosted.
struct Counter : ZEventReceiver {
  void On(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

class TabSet : public testsupport::ValueControlsFixture {
 protected:
  // The style is loaded and initialized before the window receives it. The window's 240 by 160
  // leaves room for a set 200 wide placed at 10, 10.
  TabSet() {
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    window->SetStyle(&style);
    window->SetBounds(0, 0, 240, 160);
  }
  // Tabs of the given natural lengths, 200 wide.
  ZTabSet* Make(bool fitAll, std::initializer_list<int32_t> lengths) {
    auto* tabs = new ZTabSet(window, ZString("Tabs"), fitAll);
    // Overwrites the tab's length after adding it, so the tests work with known widths whatever
    // the caption measures in the font.
    for (int32_t length : lengths) tabs->AddTab(ZControlContentRef::FromString(ZString("Tab"), 24))->length = length;
    Place(*tabs, 10, 10, 200, 24);
    // The window goes first: its style's frame decides the client area in which the set's own
    // visible rectangle is then worked out.
    window->UpdateVisibleRect();
    tabs->UpdateVisibleRect();
    tabs->Changed.AddListener(&changes, &Counter::On);
    return tabs;
  }
  static void RunPosted() { ZGlobalPendingEvents().ExecuteAll(); }
  // Tab rectangles are in the set's coordinates, but Send wants window coordinates. Converting the
  // window's origin gives the offset between them: if the set began at window point 10, 10, the
  // offset would be -10, -10, and a centre at x 15 would become 25.
  ZPoint Centre(ZTabSet& tabs, int32_t i) {
    const ZRect r = tabs.GetTabRect(i);
    const ZPoint o = tabs.EventPoint(Event(ZControlEvent::kMove, ZPoint{0, 0}));
    return ZPoint{(r.left + r.right) / 2 - o.x, (r.top + r.bottom) / 2 - o.y};
  }

  ZTexturedStyle style;
  Counter changes;
};

TEST_F(TabSet, OneTabNeverScrollsNorEnablesItsButtons) {
  // One tab of 400 is twice the row's width, so the row would have something to scroll if width
  // alone decided it.
  ZTabSet* tabs = Make(false, {400});
  tabs->SelectTab(0, true);
  tabs->ScrollRight();
  EXPECT_EQ(tabs->ScrollOffset, 0);
  // Scrolling mode still shows the buttons; with a single tab they are just disabled.
  EXPECT_TRUE(tabs->LeftButton->Shown);
  EXPECT_FALSE(tabs->LeftButton->IsEnabled());
  EXPECT_FALSE(tabs->RightButton->IsEnabled());
}

TEST_F(TabSet, FitAllWithWideCaptionsOverlapsWithoutButtons) {
  // The captions alone need 450 in a row 200 wide, before the style's left and right frame parts
  // are added.
  ZTabSet* tabs = Make(true, {150, 150, 150});
  const ZRect a = tabs->GetTabRect(0), b = tabs->GetTabRect(1), c = tabs->GetTabRect(2);
  // Each tab gets a negative share: narrower than its caption's frame,
  // sharing its edge with the next, the row ending at the client's edge.
  EXPECT_GE(a.right, b.left);
  EXPECT_GE(b.right, c.left);
  // The right edge is inclusive, hence the + 1. The sum on the other side is the width the tab
  // would have without shrinking.
  EXPECT_LT(a.right - a.left + 1, 150 + style.GetMetric(kMetricTabSetLeftSize) + style.GetMetric(kMetricTabSetRightSize));
  EXPECT_EQ(a.left, tabs->ClientRect.left);
  // Sharing the missing width among three tabs in whole pixels can leave a remainder, so one pixel
  // of difference is allowed.
  EXPECT_NEAR(c.right, tabs->ClientRect.right, 1);
  EXPECT_FALSE(tabs->LeftButton->Shown);
  EXPECT_FALSE(tabs->RightButton->Shown);
  int32_t w = 0, h = 0;
  tabs->GetResizableDirections(w);
  EXPECT_EQ(w, 0);
  (void)h;
}

TEST_F(TabSet, ScrollingToTheLastTabAlignsItsRightEdgeAndDisablesRight) {
  // Five tabs of 60 need at least 300 of a 200 wide row, so the last one starts out of view.
  ZTabSet* tabs = Make(false, {60, 60, 60, 60, 60});
  tabs->SelectTab(4, false);
  EXPECT_GT(tabs->ScrollOffset, 0);
  // Scrolling goes just far enough: the last tab ends on the client's edge with no gap after it,
  // which is why Right has nothing left to do.
  EXPECT_EQ(tabs->GetTabRect(4).right, tabs->ClientRect.right);
  EXPECT_FALSE(tabs->RightButton->IsEnabled());
  EXPECT_TRUE(tabs->LeftButton->IsEnabled());
  tabs->SelectTab(0, false);
  EXPECT_EQ(tabs->ScrollOffset, 0);
}

TEST_F(TabSet, ClickingTheSelectedTabPostsNothingAndAnotherPostsOnce) {
  ZTabSet* tabs = Make(true, {30, 30, 30});
  Send(Event(ZControlEvent::kLeftDown, Centre(*tabs, 0), ZControlEvent::kLeftButton));
  Send(Event(ZControlEvent::kLeftUp, Centre(*tabs, 0)));
  RunPosted();
  // The queue was run first, so 0 means that no notice was posted, not that one is still waiting.
  EXPECT_EQ(changes.count, 0);
  // No release follows this press: the press alone selects the tab.
  Send(Event(ZControlEvent::kLeftDown, Centre(*tabs, 2), ZControlEvent::kLeftButton));
  EXPECT_EQ(changes.count, 0) << "posted, not run at once";
  RunPosted();
  EXPECT_EQ(tabs->Selected(), 2);
  EXPECT_EQ(changes.count, 1);
  // The cursor is asked for in the set's own coordinates, so the window point from Centre is
  // converted back with EventPoint.
  EXPECT_EQ(tabs->GetCursorAt(tabs->EventPoint(Event(ZControlEvent::kMove, Centre(*tabs, 1)))), 4);
}

TEST_F(TabSet, LoadedSelectionsAreClampedAndSelectWithoutAnEvent) {
  ZTabSet* tabs = Make(true, {30, 30, 30});
  // With three tabs the valid indexes are 0 to 2: 99 is brought down to 2 and -4 up to 0. The
  // second round starts from tab 2, so its 0 is a real change.
  for (auto [loaded, selected] : {std::pair{99, 2}, std::pair{-4, 0}}) {
    ZDataNode state(ZString("state"));
    state.SetAttribute(ZHashedName("selected"), ZVariant(int32_t{loaded}));
    tabs->LoadState(state);
    RunPosted();
    EXPECT_EQ(tabs->Selected(), selected);
    ZDataNode saved(ZString("saved"));
    tabs->SaveState(saved);
    // What is saved is the clamped index, so the out-of-range number does not survive a load and
    // save.
    EXPECT_EQ(saved.GetAttributeText(ZHashedName("selected"), ZString()), ZString(selected == 2 ? "2" : "0"));
  }
  EXPECT_EQ(changes.count, 0);
}

TEST_F(TabSet, ARightClickOpensTheTabMenuOnlyInScrollingMode) {
  ZTabSet* fit = Make(true, {30, 30, 30});
  Send(Event(ZControlEvent::kRightDown, Centre(*fit, 1), ZControlEvent::kRightButton));
  Send(Event(ZControlEvent::kRightUp, Centre(*fit, 1)));
  EXPECT_EQ(fit->TabMenu(), nullptr);
  // The next set takes the same place in the window, so the first one goes before clicks are aimed
  // there.
  delete fit;
  ZTabSet* scrolling = Make(false, {30, 30, 30});
  Send(Event(ZControlEvent::kRightDown, Centre(*scrolling, 1), ZControlEvent::kRightButton));
  Send(Event(ZControlEvent::kRightUp, Centre(*scrolling, 1)));
  ASSERT_NE(scrolling->TabMenu(), nullptr);
  // The menu's ids are the tab indexes, which is how the choice of 2 below leads to tab 2.
  EXPECT_EQ(testsupport::gMenu.ids, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_TRUE(testsupport::gMenu.shown);
  // TabMenu returns the general menu type; the fixture's menus are scripted ones, and the cast
  // reaches Choose, which acts as the user's pick.
  static_cast<testsupport::ScriptedMenu*>(scrolling->TabMenu())->Choose(2);
  EXPECT_EQ(scrolling->Selected(), 2);
  RunPosted();
  EXPECT_EQ(changes.count, 1);
}

}  // namespace
}  // namespace tab_set_test
