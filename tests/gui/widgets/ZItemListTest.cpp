// The item-list base over the textured style with the built-in sheet: the
// row height and check-box size from the description and the style at the
// window's scale, the minimal size of a list, the scroll bar child and the
// deferred events.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZItemList.h"
#include "gui/widgets/ZListBox.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZStandardFixture.h"

namespace item_list_test {

class ZItemListFixture : public testsupport::StandardControlsFixture {
 protected:
  void Rescale(const char* resize) { Load(style, resize); }
};

// Counts the notices an event delivers.
class Counter : public ZEventReceiver {
 public:
  void On(ZControlNotice* notice) {
    ++count;
    sender = notice->control;
  }
  int count = 0;
  ZControl* sender = nullptr;
};

TEST_F(ZItemListFixture, RowHeightAndMinimalSizeFollowTheDescriptionAndTheScale) {
  struct Case {
    const char* name;
    const char* resize;
    int32_t itemHeight;    // "itemheight"; -1 absent
    int32_t minRows;       // "minvisiblerows"; -1 absent
    bool unscaled;         // UnscaledItemHeight
    bool tallCaption;      // an item of three lines
    int32_t columns;
    int32_t expectedHeight;  // ItemHeight; -1: taller than twice the default
    int32_t expectedCheckBox;
    int32_t expectedMinWidth;
    int32_t expectedMinHeight;  // -1: MinVisibleRows x ItemHeight with 2 rows
  };
  const Case cases[] = {
      {"automatic, one-line items", "1", -1, -1, false, false, 1, 14, 8, 16, 28},
      {"automatic, a tall caption", "1", 0, -1, false, true, 1, -1, 8, 16, -1},
      {"20 at scale 1.5", "1.5", 20, -1, false, false, 1, 30, 12, 20, 60},
      {"25 unscaled at scale 1.5", "1.5", 25, -1, true, false, 1, 25, 12, 20, 50},
      // The style's default row height, scaled, is the floor even then.
      {"20 unscaled at scale 1.5", "1.5", 20, -1, true, false, 1, 21, 12, 20, 42},
      {"1.005 is taken as 1", "1.005", 300, -1, false, false, 1, 300, 8, 16, 600},
      {"no rows", "1", 20, 0, false, false, 1, 20, 8, 16, 0},
      {"three columns without itemchecks", "1", 20, 3, false, false, 3, 20, 8, 48, 60},
      {"a negative setting is automatic", "1", -5, -4, false, false, 1, 14, 8, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rescale(c.resize);
    ZTextListBox list(&window, ZString("list"));
    ZDataNode node;
    if (c.itemHeight != -1) node.SetAttribute(ZHashedName("itemheight"), ZVariant(c.itemHeight));
    if (c.minRows != -1) node.SetAttribute(ZHashedName("minvisiblerows"), ZVariant(c.minRows));
    list.ReadDescription(node);
    list.SetUnscaledItemHeight(c.unscaled);
    list.ColumnCount = c.columns;
    list.AddItem(std::make_unique<ZTextListItem>(ZString("One")));
    EXPECT_EQ(list.ItemHeight, 0);
    EXPECT_EQ(list.CheckBoxSize, 0);
    if (c.tallCaption) {
      // A content list: its captions may hold several lines.
      ZContentListBox tall(&window, ZString("tall"));
      tall.AddItem(std::make_unique<ZListItem>(ZControlContentRef::FromString(ZString("One\nTwo\nThree"), 0)));
      int32_t w = 0, h = 0;
      tall.GetContentSize(w, h);
      EXPECT_GT(tall.ItemHeight, 28);
      EXPECT_EQ(tall.CheckBoxSize, c.expectedCheckBox);
      EXPECT_EQ(h, 2 * tall.ItemHeight);
      continue;
    }
    int32_t width = 0, height = 0;
    list.GetContentSize(width, height);
    EXPECT_EQ(list.ItemHeight, c.expectedHeight);
    EXPECT_EQ(list.CheckBoxSize, c.expectedCheckBox);
    EXPECT_EQ(width, c.expectedMinWidth);
    EXPECT_EQ(height, c.expectedMinHeight);
  }
}

TEST_F(ZItemListFixture, ReadsItsKeysAndCarriesAScrollBarOnTheRight) {
  ZTextListBox list(&window, ZString("list"));
  EXPECT_EQ(list.CheckBoxMargin, 4);
  EXPECT_EQ(list.MinVisibleRows, 2);
  EXPECT_FALSE(list.ItemChecks());
  // The scroll bar's side layout is the list's only layout until its
  // description adds others.
  ASSERT_EQ(list.Layouts().size(), 1u);
  auto* side = dynamic_cast<ZSideLayout*>(list.Layouts()[0]);
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->Direction, ZSideLayout::kRight);
  EXPECT_EQ(list.VScrollBar->OwningLayout, side);
  ZDataNode node;
  node.SetAttribute(ZHashedName("itemchecks"), ZVariant(ZString("1")));
  node.SetAttribute(ZHashedName("minvisiblerows"), ZVariant(5));
  list.ReadDescription(node);
  EXPECT_TRUE(list.ItemChecks());
  EXPECT_EQ(list.MinVisibleRows, 5);
  EXPECT_EQ(list.ItemHeightSetting, 0);

  ASSERT_NE(list.VScrollBar, nullptr);
  EXPECT_EQ(list.VScrollBar->Name(), ZString("VScrollBar"));
  EXPECT_EQ(list.VScrollBar->Parent(), &list);
  EXPECT_TRUE(list.VScrollBar->IsVertical());
  EXPECT_EQ(list.VScrollBar->Minimum, 0);
  EXPECT_EQ(list.VScrollBar->Maximum, 100);
  EXPECT_EQ(list.VScrollBar->PageSize, 10);
  EXPECT_EQ(list.VScrollBar->Position, 0);
  EXPECT_EQ(list.VScrollBar->Increase, 1);
  int32_t bits = 0;
  list.GetResizableDirections(bits);
  EXPECT_EQ(bits, 3);
  EXPECT_TRUE(list.IsItemView());
}

TEST_F(ZItemListFixture, EventsArePostedForTheNextTick) {
  ZTextListBox list(&window, ZString("list"));
  Counter selection, scrolled, activated;
  list.SelectionChanged.AddListener(&selection, &Counter::On);
  list.Scrolled.AddListener(&scrolled, &Counter::On);
  list.ItemActivated.AddListener(&activated, &Counter::On);
  EXPECT_TRUE(list.PostSelectionChanged());
  EXPECT_TRUE(list.PostScrolled());
  EXPECT_TRUE(list.PostItemActivated());
  EXPECT_EQ(selection.count + scrolled.count + activated.count, 0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(selection.count, 1);
  EXPECT_EQ(scrolled.count, 1);
  EXPECT_EQ(activated.count, 1);
  EXPECT_EQ(selection.sender, &list);
}

// The tree form: no automatic mode, the tree metrics decide.
TEST_F(ZItemListFixture, TheTreeRuleTakesTheTreeMetrics) {
  Rescale("1.5");
  ZItemList tree(&window, ZString("tree"));
  tree.UpdateItemHeight();
  EXPECT_EQ(tree.ItemHeight, 21);
  EXPECT_EQ(tree.CheckBoxSize, 12);
  tree.ItemHeightSetting = 40;
  tree.RefreshFontItemHeight();
  EXPECT_GT(tree.FontItemHeight, 0);
  tree.UpdateItemHeight();
  EXPECT_EQ(tree.ItemHeight, 60);
}

}  // namespace item_list_test
