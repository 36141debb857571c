// The manual generator's list of written windows: sorted, one entry per
// name whatever its case.
#include <gtest/gtest.h>

#include "gui/help/ZManualGenerator.h"
#include "tests/support/ZNodeKeys.h"

namespace manual_generator_test {

namespace {

TEST(ManualGenerator, WindowNamesAreKeptOnceSortedWithoutRegardToCase) {
  ZManualGenerator generator;
  EXPECT_FALSE(generator.AddWindowName(ZString("Settings")));
  EXPECT_FALSE(generator.AddWindowName(ZString("about")));
  EXPECT_FALSE(generator.AddWindowName(ZString("Mixer")));
  EXPECT_TRUE(generator.AddWindowName(ZString("SETTINGS")));
  EXPECT_TRUE(generator.AddWindowName(ZString("About")));
  EXPECT_FALSE(generator.AddWindowName(ZString("")));
  ASSERT_EQ(generator.WindowNames().size(), 4u);
  const char* order[] = {"", "about", "Mixer", "Settings"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(testsupport::Narrow(generator.WindowNames()[i]), order[i]);
}

}  // namespace

}  // namespace manual_generator_test
