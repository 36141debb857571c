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

}  // namespace std_icon_table_test
