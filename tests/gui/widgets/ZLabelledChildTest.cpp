// Labelled fields in a two-column form: the first call makes the grid, the
// second reuses it, so labels and fields alternate; each label is named
// after its field, keeps its natural size and follows the field.
#include <gtest/gtest.h>

#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/standard/ZStatic.h"

namespace labelled_child_test {

TEST(ZLabelledChild, TwoCallsShareOneTwoColumnGrid) {
  ZControl form;
  auto* x = new ZControl(&form, ZString("x"));
  auto* y = new ZControl(&form, ZString("y"));
  x->LayoutRatioX = 0;
  ZLabel* xLabel = form.AddLabelledChild(ZControlContentRef::FromString(ZString("X"), 24), x);
  ZLabel* yLabel = form.AddLabelledChild(ZControlContentRef::FromString(ZString("Y"), 24), y);
  ASSERT_NE(xLabel, nullptr);
  ASSERT_NE(yLabel, nullptr);
  EXPECT_EQ(xLabel->Name(), ZString("xLabel"));
  EXPECT_EQ(yLabel->Name(), ZString("yLabel"));
  EXPECT_EQ(xLabel->Parent(), &form);

  ASSERT_EQ(form.Layouts().size(), 1u);
  auto* grid = dynamic_cast<ZGridLayout*>(form.Layouts()[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Columns(), 2);
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->Cell(0, 0), xLabel);
  EXPECT_EQ(grid->Cell(0, 1), x);
  EXPECT_EQ(grid->Cell(1, 0), yLabel);
  EXPECT_EQ(grid->Cell(1, 1), y);

  // The label keeps its natural size, the field takes the rest.
  EXPECT_EQ(xLabel->LayoutRatioX, 0);
  EXPECT_EQ(xLabel->LayoutRatioY, 0);
  EXPECT_EQ(x->LayoutRatioX, 100);
  EXPECT_EQ(x->LinkedControl, xLabel);
}

}  // namespace labelled_child_test
