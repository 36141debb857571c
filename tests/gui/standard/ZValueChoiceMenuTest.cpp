// The value choice menu's three forms: a list menu, columns of groups
// (by " # " marks or by runs of first words) and a grid; what each shows
// and what a choice sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZStatic.h"
#include "tests/gui/standard/ZValueControlsFixture.h"

namespace value_choice_menu_test {
namespace {

using testsupport::gMenu;
using testsupport::ListedValue;

// What a grouped window held: per column its label, then its buttons.
using Columns = std::vector<std::vector<std::string>>;

// The number follows the prefix directly, so Numbered("Filter ", 19) gives "Filter 0" to "Filter
// 18". An n of zero or less gives an empty list.
std::vector<std::string> Numbered(const char* prefix, int32_t n, int32_t from = 0) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < n; ++i) names.push_back(std::string(prefix) + std::to_string(from + i));
  return names;
}

// Each Show clears what the last one left in these fields, but not gMenu: a test that opens
// several list menus sees their items add up unless it resets the record itself.
class ValueMenu : public testsupport::ValueControlsFixture {
 protected:
  // Shows the value's menu; a menu window's columns are read while it
  // runs and `choose` (a button's index, or -1) picked.
  void Show(ListedValue& value, int32_t choose = -1, uint8_t extraFlags = 0, uint8_t clearFlags = 0) {
    columns.clear();
    windowShown = false;
    control = new ZValueControl(window, ZString("Choice"), &value, false);
    // The clearing comes last, so a bit passed in both masks ends up clear.
    control->ValueFlags = static_cast<uint8_t>((control->ValueFlags | extraFlags) & ~clearFlags);
    system->onModalLoop = [&, choose](ZControl& modal) {
      windowShown = true;
      menuName = zplatform::ToUtf8(modal.Name());
      for (ZControl* child : modal.Children()) {
        // The children are read in order: a label opens a column, and the buttons after it belong
        // to that column. The brackets keep an unnamed label, "[]", apart from a button's text.
        if (auto* label = dynamic_cast<ZStatic*>(child)) {
          columns.push_back({"[" + zplatform::ToUtf8(label->GetContent(0, 0, nullptr).GetText()) + "]"});
        } else if (auto* button = dynamic_cast<ZButton*>(child)) {
          // A grid has no labels, so its first button opens a column that holds button texts
          // alone.
          if (columns.empty()) columns.push_back({});
          columns.back().push_back(zplatform::ToUtf8(button->GetContent(0, 0, nullptr).GetText()));
          EXPECT_EQ(button->ControlType, 1);
        }
      }
      // Button ids start at 100, so a choose of 6 ends the loop with 106. With -1 the hook returns
      // without ending the loop itself, and nothing is picked.
      if (choose >= 0) modal.EndModal(100 + choose);
    };
    control->ShowValueMenu();
    // The hook captures this call's locals by reference, so it must not stay installed after Show
    // returns.
    system->onModalLoop = nullptr;
  }
  Columns columns;
  bool windowShown = false;
  std::string menuName;
  ZValueControl* control = nullptr;
};

// The shared word "Filter" would make a run of 19, yet the short list stays a plain menu and no
// window runs.
TEST_F(ValueMenu, NineteenItemsAreAlwaysAListEvenWithOneFirstWord) {
  ListedValue value(Numbered("Filter ", 19));
  Show(value);
  EXPECT_FALSE(windowShown);
  EXPECT_TRUE(gMenu.shown);
  EXPECT_EQ(gMenu.texts.size(), 19u);
  EXPECT_EQ(gMenu.ids.back(), 18);
  ListedValue one({"a", "b"});
  Show(one);
  // Show does not reset gMenu: 19 texts from the first menu plus 2 from this one.
  EXPECT_EQ(gMenu.texts.size(), 21u);
}

TEST_F(ValueMenu, TwentyFiveItemsGroupByFirstWordOnlyWithARunOfFive) {
  std::vector<std::string> names = Numbered("Filter Type", 5);
  for (const std::string& n : Numbered("Solo", 20)) names.push_back(n);
  // This replaces "Solo0", so the count stays at 25 and the "Filter" run grows from five to six.
  // Each remaining "Solo" name, "Solo1" to "Solo19", is a first word of its own.
  names[5] = "Filter lowpass";  // joins the named column, keeps its text
  ListedValue grouped(names);
  Show(grouped, 6);
  ASSERT_TRUE(windowShown);
  EXPECT_EQ(menuName, "ChoiceMenu");
  ASSERT_GE(columns.size(), 2u);
  EXPECT_EQ(columns[0][0], "[Filter]");
  EXPECT_EQ(columns[0][1], "Type0") << "the group word and its blank dropped before a capital";
  // Index 0 is the label, so index 6 is the sixth button, which is item 5.
  EXPECT_EQ(columns[0][6], "Filter lowpass") << "a lower-case word keeps the text";
  EXPECT_EQ(columns[1][0], "[]") << "words no neighbour shares gather unnamed";
  // Item 6 is "Solo1", the first one outside the named column. It sits at position 6 / 24 = 0.25,
  // which Item() rounds back to 6.
  EXPECT_EQ(grouped.Item(), 6) << "the chosen button's item";
  EXPECT_FALSE(gMenu.shown);

  std::vector<std::string> runs;
  // i / 4 gives the same word to four neighbours: "Word0" for 0 to 3, up to "Word5" for 20 to 23,
  // and "Word6" for 24 alone.
  for (int32_t i = 0; i < 25; ++i) runs.push_back("Word" + std::to_string(i / 4) + " x" + std::to_string(i));
  ListedValue short_runs(runs);
  Show(short_runs);
  EXPECT_FALSE(windowShown) << "runs of four give the list";
  EXPECT_EQ(gMenu.texts.size(), 25u);
}

TEST_F(ValueMenu, OneGroupMarkGroupsWithBitSevenAndTheListKeepsEveryItemWithout) {
  ListedValue marked({"Bass # Sub", "Bass # Low", "Treble # Air", "Plain"});
  Show(marked, 2);
  ASSERT_TRUE(windowShown);
  EXPECT_EQ(columns, (Columns{{"[Bass]", "Sub", "Low"}, {"[Treble]", "Air"}, {"[]", "Plain"}}));
  // The button index runs on across the columns: 0 and 1 are under "Bass", so 2 is "Air".
  EXPECT_EQ(marked.Item(), 2);

  // Without bit 7 the list form: all four items, not only those before
  // the first mark.
  ListedValue listed({"Plain", "Bass # Sub", "Bass # Low", "Last"});
  Show(listed, -1, 0, ZValueControl::kGroupedMenuFlag);
  EXPECT_FALSE(windowShown);
  EXPECT_EQ(gMenu.texts, (std::vector<std::string>{"Plain", "Bass # Sub", "Bass # Low", "Last"}));
  // Show() of the scripted menu only records, so the choice comes afterwards through OnChoice,
  // while the control still lives. The cast holds because the fixture's maker makes nothing but
  // ScriptedMenu.
  static_cast<testsupport::ScriptedMenu*>(control->ListMenu())->Choose(3);
  EXPECT_EQ(listed.Item(), 3);
}

TEST_F(ValueMenu, LongListsTakeColumnsOfThirtyTwoAndNothingWithoutTheMenuFlag) {
  ListedValue many(Numbered("item", 70));
  Show(many, -1, 0, ZValueControl::kGroupedMenuFlag);
  EXPECT_EQ(gMenu.texts.size(), 70u);
  // 70 / 32 in whole numbers is 2; rounding up would have given 3.
  EXPECT_EQ(gMenu.columns, 2);
  // Without this reset, the menu made for the 70 items would still count in made below.
  gMenu = testsupport::MenuRecord();
  ListedValue few({"a", "b", "c"});
  Show(few, -1, 0, ZValueControl::kValueMenuFlag);
  EXPECT_EQ(gMenu.made, 0);
  EXPECT_FALSE(windowShown);
}

// Items that ask for columns of two.
class PairedValue : public ListedValue {
 public:
  using ListedValue::ListedValue;
  // This is the one difference from ListedValue, so the grid in the next test comes from this
  // answer alone.
  int32_t GetItemsPerColumn() const override { return 2; }
};

TEST_F(ValueMenu, AValueAskingForColumnsGetsAGridOfButtons) {
  PairedValue paired({"a", "b", "c", "d", "e"});
  Show(paired, 4);
  ASSERT_TRUE(windowShown);
  EXPECT_EQ(menuName, "ChoiceMenu");
  // The single column comes from how Show collects buttons without labels; it does not tell how
  // many columns the grid has.
  ASSERT_EQ(columns.size(), 1u) << "no labels: the buttons in order";
  EXPECT_EQ(columns[0], (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(paired.Item(), 4);
  EXPECT_FALSE(gMenu.shown);
}

}  // namespace
}  // namespace value_choice_menu_test
