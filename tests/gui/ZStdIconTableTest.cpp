#include <gtest/gtest.h>

#include "core/ZString.h"
#include "gui/ZStdIconTable.h"

namespace std_icon_table_test {

// 138 names: more than a keyword table held before, so every name must
// find its own number through the chains.
TEST(ZStdIconTable, EveryNameFindsItsNumber) {
  for (int32_t i = 0; i < ZStdIconTable::kCount; ++i) EXPECT_EQ(ZStdIconTable::IndexOf(ZString(ZStdIconTable::Name(i))), i) << ZStdIconTable::Name(i);
  EXPECT_EQ(ZStdIconTable::IndexOf(ZString("BULLET1")), 89);
  EXPECT_EQ(ZStdIconTable::IndexOf(ZString("bullet3")), ZStdIconTable::kBullet3);
  EXPECT_EQ(ZStdIconTable::IndexOf(ZString("bullet")), -1);
  EXPECT_EQ(ZStdIconTable::IndexOf(ZString("")), -1);
}

// The names as the menus and mark-up give them: any letter case finds
// the icon; a text that only begins like a name (its first eight
// characters) or a near miss finds nothing.
TEST(ZStdIconTable, LooksUpTheNamesAsWritten) {
  const struct {
    const char* text;
    int32_t icon;
  } cases[] = {{"Left", 0},          {"LEFT", 0},          {"left", 0},          {"rotate-right", 19},
               {"stepsequencer", 137}, {"arrowleft", -1},  {"stepsequ", -1},     {"stepsequencers", -1},
               {"directoryx", -1},   {"checkboxon", 93},   {"CheckBoxOff", 92},  {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(ZStdIconTable::IndexOf(ZString(c.text)), c.icon) << c.text;
}

}  // namespace std_icon_table_test
