// The grid of a shape position: 0.01 by default, or the step its
// definition gives; damaged steps leave the grid as it was.
#include <gtest/gtest.h>

#include <limits>

#include "params/ZShapeValue.h"
#include "settings/ZSettingsNode.h"

namespace ZShapeValueStepTest {

TEST(ZShapeValueStep, DefinitionStepSetsTheGridAndIncrements) {
  struct Row {
    bool given;
    double step;
    double value;
    double committed;
    double grid;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {
      {false, 0.0, 3.14159, 3.14, 0.01},
      {true, 0.25, 3.14159, 3.25, 0.25},
      {true, 1.0, 2.6, 3.0, 1.0},
      {true, 0.0, 3.14159, 3.14, 0.01},   // no grid at all: left out
      {true, -0.5, 3.14159, 3.14, 0.01},
      {true, nan, 3.14159, 3.14, 0.01},
      {true, 1e-300, 3.14159, 3.14, 0.01},  // would overflow the rounding
  };
  for (const Row& r : rows) {
    ZShapeValue v{ZValueReference(5.0)};
    ZDataNode node;
    if (r.given) node.SetAttribute(ZHashedName("step"), ZVariant(r.step));
    v.LoadDefinition(node);
    v.StoreRaw(r.value);
    v.Clamp();
    EXPECT_DOUBLE_EQ(v.Value(), r.committed) << r.step;
    EXPECT_DOUBLE_EQ(v.Step(), r.grid) << r.step;
    EXPECT_DOUBLE_EQ(v.Inc(), r.grid) << r.step;
    EXPECT_DOUBLE_EQ(v.MaxInc(), 10.0 * r.grid) << r.step;
  }
}

}  // namespace ZShapeValueStepTest
