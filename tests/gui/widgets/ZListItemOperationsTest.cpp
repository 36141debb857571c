// The item operations the list boxes share: scrolling an item into view
// (also before the first layout), checks toggled alone or over the
// selection with one notice per changed item, disabled items left alone,
// finding by caption, moving items and the selection calls of a
// single-selection list.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/widgets/ZListBox.h"
#include "gui/widgets/ZListItems.h"

namespace list_item_operations_test {

namespace {

// Keeps notice values in order of arrival. Notices wait among the pending events, so a test runs
// ZGlobalPendingEvents().ExecuteAll() before it reads values.
class Recorder : public ZEventReceiver {
 public:
  void On(ZControlNotice* notice) { values.push_back(notice->value); }
  std::vector<int64_t> values;
};

// Captions number the items from 0, so a caption still tells where an item began after moves. The
// branch is chosen at compile time because the two list types take different item classes.
template <typename List>
void Fill(List& list, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const ZString caption = ZString::FromCString(("Item " + std::to_string(i)).c_str());
    if constexpr (std::is_same_v<List, ZTextListBox>) {
      list.AddItem(std::make_unique<ZTextListItem>(caption));
    } else {
      list.AddItem(std::make_unique<ZListItem>(ZControlContentRef::FromString(caption, 24)));
    }
  }
}

std::vector<ZString> Captions(const ZTextListBox& list) {
  std::vector<ZString> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.ItemAt(i)->Text);
  return out;
}

}  // namespace

TEST(ZListItemOperations, ScrollToItemBringsTheRowIntoView) {
  struct Step {
    int32_t item;
    int32_t firstVisible;
  };
  struct Case {
    const char* name;
    int32_t count, columns, fullyVisible;
    std::vector<Step> steps;
  };
  // One column shows items 0 to 3 at first. Item 7 becomes the last full row, 7 - 4 + 1 = 4; item
  // 2 lies above and becomes the first; item 3 is already in view and moves nothing. -5 counts as
  // item 0 and 99 as item 9, giving 9 - 3 = 6. Three columns scroll by rows: item 8 is in row 2
  // and two rows fit, so row 1 comes first, which starts at item 3.
  const Case cases[] = {
      {"one column", 10, 1, 4, {{7, 4}, {2, 2}, {3, 2}, {-5, 0}, {99, 6}}},
      {"three columns", 12, 3, 6, {{8, 3}, {11, 6}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZControl window;
    ZTextListBox list(&window, ZString("list"));
    Fill(list, c.count);
    list.ColumnCount = c.columns;
    list.ItemHeightSetting = 10;  // the layout measures the rows
    // The height holds exactly the wanted rows: 10 * 4 / 1 = 40 for four rows, 10 * 6 / 3 = 20 for
    // two rows of three.
    list.SetBounds(0, 0, 120, 10 * c.fullyVisible / c.columns);
    list.UpdateVisibleRect();
    ASSERT_EQ(list.FullyVisibleCount, c.fullyVisible);
    Recorder scrolled;
    list.Scrolled.AddListener(&scrolled, &Recorder::On);
    int32_t moves = 0;
    for (const Step& step : c.steps) {
      const int32_t before = list.FirstVisible;
      list.ScrollToItem(step.item);
      EXPECT_EQ(list.FirstVisible, step.firstVisible) << "to " << step.item;
      moves += list.FirstVisible != before ? 1 : 0;
    }
    ZGlobalPendingEvents().ExecuteAll();
    // A scroll that changes nothing posts nothing: the first case has five steps but four moves.
    EXPECT_EQ(static_cast<int32_t>(scrolled.values.size()), moves);
  }
}

// Before the first layout only the request is kept; the layout scrolls to
// the current item.
TEST(ZListItemOperations, AScrollBeforeTheFirstLayoutHappensAtIt) {
  ZControl window;
  ZTextListBox list(&window, ZString("list"));
  Fill(list, 10);
  // Current and anchor change at once; the scroll has to wait because there is no layout to scroll
  // in.
  list.SelectItem(7, false);
  EXPECT_EQ(list.Current, 7);
  EXPECT_EQ(list.Anchor, 7);
  EXPECT_TRUE(list.ScrollPending);
  EXPECT_EQ(list.FirstVisible, 0);

  list.ItemHeightSetting = 10;  // the layout measures the rows
  list.SetBounds(0, 0, 120, 40);  // four rows
  list.UpdateVisibleRect();
  EXPECT_EQ(list.FullyVisibleCount, 4);
  EXPECT_FALSE(list.ScrollPending);
  EXPECT_EQ(list.FirstVisible, 4);
}

TEST(ZListItemOperations, TogglingOverTheSelectionNotifiesEachChangedItem) {
  ZControl window;
  ZTextListBox list(&window, ZString("list"));
  Fill(list, 6);
  // Without this flag the SetItemSelected calls below would change nothing.
  list.SetListFlag(ZTextListBox::kMultiSelect, true);
  Recorder checks;
  list.CheckChanged.AddListener(&checks, &Recorder::On);
  for (int32_t i : {1, 2, 3, 4}) list.SetItemSelected(i, true, false);
  list.ItemAt(2)->Header.Enabled = false;  // skipped
  list.ItemAt(3)->Header.Check = 1;        // already in the new state
  bool bound = false;
  // A bool tied to an item follows its check, so the toggle must write it too.
  list.ItemAt(4)->CheckValue = &bound;

  // Item 1 is unchecked, so the whole selection goes to checked: 1 and 4 change, 2 is disabled and
  // 3 already has that state, which leaves notices for 1 and 4.
  list.ToggleItemCheck(1, true);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(checks.values, (std::vector<int64_t>{1, 4}));
  const uint8_t expected[] = {0, 1, 0, 1, 1, 0};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(list.ItemAt(i)->Header.Check, expected[i]) << i;
  EXPECT_TRUE(bound);
  EXPECT_TRUE(list.ItemAt(1)->OwnCheck);
  EXPECT_EQ(list.ItemAt(1)->CheckSet, 1);
  EXPECT_EQ(list.ItemAt(3)->CheckSet, 0);

  // An item outside the selection toggles alone; the third state clears.
  list.ItemAt(5)->Header.Check = 2;
  // Item 5 is not selected, so items 1 to 4 stay as they are, and its state 2 goes to 0. Index 99
  // is past the end and does nothing.
  list.ToggleItemCheck(5, true);
  list.ToggleItemCheck(99, true);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(list.ItemAt(5)->Header.Check, 0);
  EXPECT_EQ(checks.values, (std::vector<int64_t>{1, 4, 5}));
}

TEST(ZListItemOperations, SingleSelectionTogglesOnlyEnabledItemsAndIgnoresSelectionCalls) {
  ZControl window;
  ZContentListBox list(&window, ZString("list"));
  Fill(list, 4);
  Recorder checks, selection;
  list.CheckChanged.AddListener(&checks, &Recorder::On);
  list.SelectionChanged.AddListener(&selection, &Recorder::On);
  list.ItemAt(1)->Header.Enabled = false;
  list.ToggleItemCheck(1, true);
  list.ToggleItemCheck(0, true);
  // These three calls need multi-selection; here they leave selection and checks unchanged and
  // post nothing.
  list.SetItemSelected(2, true, true);
  list.SetAllSelected(true, true);
  list.SetCheckOfSelected(1, true);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(list.ItemAt(1)->Header.Check, 0);
  EXPECT_EQ(list.ItemAt(0)->Header.Check, 1);
  EXPECT_EQ(checks.values, (std::vector<int64_t>{0}));
  EXPECT_TRUE(selection.values.empty());
  for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(list.ItemAt(i)->Header.Selected);
  EXPECT_FALSE(list.AreAllSelected());

  // The state bytes: check, enabled, selected; 4 outside the array.
  EXPECT_EQ(list.GetItemState(0), 0x05);
  // Item 0 has check 1 plus enabled 4, which is 0x05; item 1 is disabled and unchecked, so no bit
  // is left. An index outside gives the enabled bit alone instead of an error.
  EXPECT_EQ(list.GetItemState(1), 0x00);
  EXPECT_EQ(list.GetItemState(4), 0x04);
  EXPECT_EQ(list.GetItemState(-1), 0x04);

  list.SetListFlag(ZTextListBox::kMultiSelect, true);
  list.SetAllSelected(true, true);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_TRUE(list.AreAllSelected());
  // One notice covers the whole call, not one per item.
  EXPECT_EQ(selection.values.size(), 1u);
  // The earlier 0x05 plus 8 for selected.
  EXPECT_EQ(list.GetItemState(0), 0x0D);
}

TEST(ZListItemOperations, FindsByCaptionAndMovesItems) {
  ZControl window;
  ZContentListBox content(&window, ZString("content"));
  content.AddItem(std::make_unique<ZListItem>(ZControlContentRef::FromString(ZString("Save"), 24)));
  content.AddItem(std::make_unique<ZListItem>(ZControlContentRef::FromString(ZString("Open"), 24)));
  content.AddItem(std::make_unique<ZListItem>(ZControlContentRef::FromString(ZString(u"Op\u00E9n"), 24)));
  // Case is ignored but the whole caption must match: a beginning such as Ope finds nothing, and
  // neither does an empty text.
  EXPECT_EQ(content.FindItemByCaption(ZString("open")), 1);
  EXPECT_EQ(content.FindItemByCaption(ZString("OPEN")), 1);
  EXPECT_EQ(content.FindItemByCaption(ZString("Ope")), -1);
  EXPECT_EQ(content.FindItemByCaption(ZString("")), -1);

  ZTextListBox list(&window, ZString("list"));
  EXPECT_EQ(list.FindItemByCaption(ZString("Item 1")), -1);  // no array yet
  // With no items there is none unselected, so the answer is true. The move that follows must pass
  // over the empty list without effect.
  EXPECT_TRUE(list.AreAllSelected());
  list.MoveItem(0, 3);
  Fill(list, 8);
  EXPECT_EQ(list.FindItemByCaption(ZString("item 6")), 6);
  // The target is limited to the last index, 7. The order becomes 0 1 2 3 4 6 7 5, the items
  // behind the gap moving up by one.
  list.MoveItem(5, 100);
  EXPECT_EQ(Captions(list).back(), ZString("Item 5"));
  EXPECT_EQ(list.ItemAt(5)->Text, ZString("Item 6"));
  // A negative target counts as 0, so the order becomes 5 0 1 2 3 4 6 7.
  list.MoveItem(7, -3);
  EXPECT_EQ(list.ItemAt(0)->Text, ZString("Item 5"));
  EXPECT_EQ(list.ItemAt(1)->Text, ZString("Item 0"));
  const std::vector<ZString> before = Captions(list);
  list.MoveItem(2, 2);
  EXPECT_EQ(Captions(list), before);
}

namespace {

// Counts its deletions.
class Counted : public ZListItemData {
 public:
  // The counter is held by reference and must outlive the object.
  explicit Counted(int32_t& deleted) : deleted_(deleted) {}
  ~Counted() override { ++deleted_; }

 private:
  int32_t& deleted_;
};

}  // namespace

TEST(ZListItemOperations, OwnedUserDataGoesWithItsItemOnceAndOtherKindsStay) {
  int32_t deleted = 0;
  // This one lives on the stack, so no item may delete it. Its own destructor runs after the last
  // check and does not enter the counts.
  Counted outside(deleted);
  {
    ZControl window;
    ZContentListBox content(&window, ZString("content"));
    ZTextListBox texts(&window, ZString("texts"));
    content.AddItem(std::make_unique<ZListItem>(ZControlContentRef::FromString(ZString("Owned"), 24)));
    content.AddItem(std::make_unique<ZListItem>(ZControlContentRef::FromString(ZString("Lent"), 24)));
    texts.AddItem(std::make_unique<ZTextListItem>(ZString("Owned")));
    // Kind kOwned hands the object to the item, which deletes it; with kind 1 the item just keeps
    // the pointer.
    content.ItemAt(0)->UserData.Set(ZListItemUserData::kOwned, new Counted(deleted));
    content.ItemAt(1)->UserData.Set(1, &outside);
    texts.ItemAt(0)->UserData.Set(ZListItemUserData::kOwned, new Counted(deleted));
    // Replacing owned data deletes the old object at once.
    texts.ItemAt(0)->UserData.Set(ZListItemUserData::kOwned, new Counted(deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(content.ItemAt(1)->UserData.Data, &outside);
  }
  // One deletion from the replacement and one for the owned object left in each list: 1 + 2 = 3.
  EXPECT_EQ(deleted, 3) << "two owned objects with their lists, the lent one kept";
}

}  // namespace list_item_operations_test
