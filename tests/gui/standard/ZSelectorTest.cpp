// The selector over enumerated values: the index from the value, keys at
// the ends, clicks between items, the saved index, the free index, the
// grid and the minimal size, and a highlighted item painted.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZKeywordTable.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZEnumValue.h"
#include "gui/standard/ZSelector.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace selector_test {

const char* const kTwo[] = {"A", "B"};
const char* const kThree[] = {"A", "B", "C"};
const char* const kFive[] = {"One", "Two", "Three", "Four", "Five"};
const ZKeywordTable kTwoNames(kTwo);
const ZKeywordTable kThreeNames(kThree);
const ZKeywordTable kFiveNames(kFive);

// An enumerated value standing at any normalized position.
class ZPositionedValue : public ZEnumValue {
 public:
  ZPositionedValue(const ZKeywordTable& names, double position) : ZEnumValue(names, 0), position_(position) {}
  double GetNormalized() const override { return position_; }

 private:
  double position_;
};

class ZSelectorFixture : public testsupport::StandardControlsFixture {};

ZControlEvent Event(int32_t type, int32_t x = 0, int32_t y = 0, int32_t key = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.keyCode = key;
  return e;
}

TEST(ZSelector, TheIndexFromTheValueRoundsToNearestWithTiesToEven) {
  ZControl window;
  ZPositionedValue two(kTwoNames, 0.5);
  ZPositionedValue three(kThreeNames, 0.75);
  EXPECT_EQ(ZSelector(&window, ZString("two"), &two, false, true).Selected(), 0);
  EXPECT_EQ(ZSelector(&window, ZString("three"), &three, false, true).Selected(), 2);
}

TEST(ZSelector, KeysStopAtTheEndsAndClicksBetweenItemsSelectNothing) {
  ZControl window;
  ZEnumValue value(kFiveNames, 0);
  ZSelector selector(&window, ZString("s"), &value, false, true);
  selector.SetBounds(0, 0, 100, 20);
  selector.UpdateVisibleRect();
  ASSERT_EQ(selector.Count(), 5);
  EXPECT_EQ(selector.OnEvent(Event(ZControlEvent::kKeyDown, 0, 0, ZControlEvent::kLeftKey)), 1);
  EXPECT_EQ(selector.Selected(), 0);
  selector.SetSelected(4, false);
  EXPECT_EQ(value.Index(), 4);
  EXPECT_EQ(selector.OnEvent(Event(ZControlEvent::kKeyDown, 0, 0, ZControlEvent::kRightKey)), 1);
  EXPECT_EQ(selector.Selected(), 4);
  selector.OnEvent(Event(ZControlEvent::kKeyDown, 0, 0, ZControlEvent::kLeftKey));
  EXPECT_EQ(selector.Selected(), 3);
  EXPECT_EQ(value.Index(), 3);

  // Outside every box: no selection, only the hover state.
  selector.OnEvent(Event(ZControlEvent::kLeftDown, 500, 5));
  EXPECT_EQ(selector.Selected(), 3);
  EXPECT_EQ(selector.HoverIndex, -1);
  const ZRect second = selector.ItemRecord(1).box;
  selector.OnEvent(Event(ZControlEvent::kLeftDown, second.left + 1, second.top + 1));
  EXPECT_EQ(selector.Selected(), 1);
  EXPECT_EQ(selector.HoverIndex, 1);
  ZGlobalPendingEvents().ExecuteAll();
}

TEST(ZSelector, TheSavedIndexIsClampedUnlessTheIndexIsFree) {
  ZControl window;
  ZEnumValue five(kFiveNames, 0);
  ZSelector selector(&window, ZString("s"), &five, false, true);
  ZDataNode state(ZString("state"));
  state.SetAttribute(ZHashedName("selected"), ZVariant(int32_t{99}));
  selector.LoadState(state);
  EXPECT_EQ(selector.Selected(), 4);
  ZDataNode saved(ZString("saved"));
  EXPECT_TRUE(selector.SaveState(saved));
  EXPECT_EQ(saved.GetAttributeText(ZHashedName("selected"), ZString()), ZString("4"));

  ZEnumValue three(kThreeNames, 0);
  ZSelector free(&window, ZString("f"), &three, false, true);
  free.Flags |= ZSelector::kFreeIndex;
  free.SetSelected(7, false);
  EXPECT_EQ(free.Selected(), 7);
}

TEST_F(ZSelectorFixture, FiveItemsInTwoColumnsMakeThreeRowsAndNoItemsTheScaledSquare) {
  ZEnumValue five(kFiveNames, 0);
  ZSelector grid(&window, ZString("g"), &five, false, true);
  grid.SetGrid(2);
  grid.SetBounds(0, 0, 100, 60);
  grid.UpdateVisibleRect();
  const ZRect client = grid.ClientRect;
  const int32_t h = client.Height();
  EXPECT_EQ(grid.ItemRecord(4).box.left, client.left);
  EXPECT_EQ(grid.ItemRecord(4).box.top, client.top + h * 2 / 3);
  EXPECT_EQ(grid.ItemRecord(4).box.bottom, client.top + h - 1);
  EXPECT_EQ(grid.ItemRecord(1).box.left, client.left + client.Width() / 2);
  int32_t w = 0, height = 0;
  grid.GetContentSize(w, height);
  EXPECT_GT(height, 0);

  ZSelector empty(&window, ZString("e"), nullptr, false, true);
  empty.GetContentSize(w, height);
  EXPECT_EQ(w, style.ScaleX(16));
  EXPECT_EQ(height, style.ScaleY(16));
}

TEST(ZSelector, TheElementReadsItsItems) {
  ZControl window;
  window.ReadDescription(*testsupport::SheetNode("<window><selector><item>Low</item><item>High</item></selector></window>"));
  ASSERT_EQ(window.Children().size(), 1u);
  auto* selector = dynamic_cast<ZSelector*>(window.Children()[0]);
  ASSERT_NE(selector, nullptr);
  ASSERT_EQ(selector->Count(), 2);
  EXPECT_EQ(selector->ItemRecord(1).caption.GetText(), ZString("High"));
  EXPECT_EQ(selector->ControlType, ZSelector::kSelectorType);
}

TEST_F(ZSelectorFixture, AHighlightedItemPaints) {
  ZEnumValue three(kThreeNames, 0);
  ZSelector selector(&window, ZString("s"), &three, false, true);
  int32_t w = 0, h = 0;
  selector.GetContentSize(w, h);
  selector.SetBounds(0, 0, 90, 24);
  selector.UpdateVisibleRect();
  selector.SetSelected(1, false);
  testsupport::ExpectMatchesGolden(Painted(selector), SOLMERION_GOLDEN_DIR, "widgets-selector.png", 2);
}

}  // namespace selector_test
