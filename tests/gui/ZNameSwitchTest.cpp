// The name lookup of the GUI's static tables (core's keyword table): the
// hash of "abc", the prefix lengths of the control type and standard icon
// tables, and the control type names found whole and only whole.
#include <gtest/gtest.h>

#include "core/ZKeywordTable.h"
#include "core/ZString.h"
#include "gui/ZStdIconTable.h"
#include "gui/controls/ZGuiNameTables.h"
#include "gui/styles/ZStyles.h"

namespace name_switch_test {

TEST(ZNameSwitch, TheGuiTablesLayOutAsTheirPrefixLengthsSayAndFindWholeNamesOnly) {
  static const ZKeywordTable types(kStyleTypeNames);
  const ZKeywordTable& icons = ZStdIconTable::Table();
  // 1 ^ 485 ^ 588 ^ 693 = 285, in any case.
  for (const char* text : {"abc", "ABC"}) {
    EXPECT_EQ(types.HomeSlot(ZString(text)), 285 % 25) << text;
    EXPECT_EQ(icons.HomeSlot(ZString(text)), 285 % 138) << text;
  }
  EXPECT_EQ(types.PrefixLength(), 6);
  EXPECT_EQ(icons.PrefixLength(), 8);

  struct Case {
    const char* text;
    int32_t index;
  };
  const Case cases[] = {{"menubar", 24}, {"MenuBar", 24}, {"menu", 23}, {"menub", -1}, {"", -1}, {"3", -1},
                        {"menubars", -1}, {"control", 4}};
  for (const Case& c : cases) EXPECT_EQ(types.Find(ZString(c.text)), c.index) << c.text;
  for (int32_t i = 0; i < ZStdIconTable::kCount; ++i) EXPECT_EQ(ZStdIconTable::IndexOf(ZString(ZStdIconTable::Name(i))), i);
}

TEST(ZNameSwitch, TheDescriptionValueTablesLayOutAndFindEveryName) {
  EXPECT_EQ(ZGuiNames::Language().PrefixLength(), 9);
  EXPECT_EQ(ZGuiNames::Country().PrefixLength(), 10);
  EXPECT_EQ(ZGuiNames::Language().Count(), 142);
  EXPECT_EQ(ZGuiNames::Country().Count(), 241);
  EXPECT_EQ(ZGuiNames::ControlType().PrefixLength(), 6);
  for (const ZKeywordTable* table : {&ZGuiNames::StdCursor(), &ZGuiNames::StdFont(), &ZGuiNames::ControlType(),
                                     &ZGuiNames::Language(), &ZGuiNames::Country()}) {
    for (int32_t i = 0; i < table->Count(); ++i) EXPECT_EQ(table->Find(ZString(table->Word(i))), i) << table->Word(i);
  }
  EXPECT_STREQ(ZGuiNames::Language().Word(141), "Nynorsk");
  EXPECT_STREQ(ZGuiNames::Country().Word(240), "Zimbabwe");
}

}  // namespace name_switch_test
