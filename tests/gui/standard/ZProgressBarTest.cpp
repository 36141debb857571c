// The progress bar: its percentage text (not clamped, rounded half to
// even, 100 for an empty range), its description keys, its size and its
// help texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/ZFont.h"
#include "gui/standard/ZProgressBar.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZNodeKeys.h"

namespace progress_bar_test {

class ZProgressBarTest : public testsupport::StandardControlsFixture {};

TEST_F(ZProgressBarTest, ThePercentageIsNotClampedAndRoundsHalfToEven) {
  struct Case {
    double minimum, maximum, value;
    const char* text;
    double fraction;
  } cases[] = {
      {3.0, 3.0, 1.0, "100%", 1.0}, {0.0, 100.0, 150.0, "150%", 1.0}, {0.0, 100.0, -5.0, "-5%", 0.0},
      {0.0, 100.0, 49.5, "50%", 0.495}, {0.0, 100.0, 48.5, "48%", 0.485}, {0.0, 100.0, -0.3, "0%", 0.0},
      {10.0, 20.0, 15.0, "50%", 0.5},  {0.0, 100.0, std::nan(""), "0%", 0.0},
  };
  for (const Case& c : cases) {
    ZProgressBar bar(&window);
    bar.Minimum = c.minimum;
    bar.Maximum = c.maximum;
    bar.Value = c.value;
    EXPECT_EQ(testsupport::Narrow(bar.PercentText()), c.text) << c.value;
    EXPECT_DOUBLE_EQ(bar.GetFraction(), c.fraction) << c.value;
  }
}

TEST_F(ZProgressBarTest, ItReadsItsKeysMeasuresOneHundredPercentAndPaintsTheText) {
  ZProgressBar bar(&window);
  EXPECT_EQ(bar.ControlType, 21);
  EXPECT_EQ(bar.Maximum, 100.0);
  EXPECT_FALSE(bar.TabStop);
  bar.ReadDescription(*testsupport::SheetNode("<progressbar min='-10' max='10' value='5'/>"));
  EXPECT_EQ(bar.Minimum, -10.0);
  EXPECT_EQ(bar.Maximum, 10.0);
  EXPECT_EQ(testsupport::Narrow(bar.PercentText()), "75%");
  int32_t w = 0, h = 0;
  bar.GetContentSize(w, h);
  const ZTextSize expected = bar.GetFont()->GetTextSize(ZString("100%"));
  EXPECT_EQ(w, expected.width);
  EXPECT_EQ(h, expected.height);
  int32_t bits = 0;
  bar.GetResizableDirections(bits);
  EXPECT_EQ(bits, 0x01);
  EXPECT_TRUE(bar.IsItemView());

  bar.HelpText = ZString("Render progress.");
  ZDataNode node;
  bar.ExportHelpInfo(node);
  EXPECT_EQ(testsupport::NodeKeys(node), (std::vector<std::string>{"info", "controlname", "control"}));
  EXPECT_EQ(testsupport::Narrow(node.GetAttributeText(ZHashedName("controlname"), ZString())), "Progress-bar");
  EXPECT_EQ(testsupport::Narrow(node.GetAttributeText(ZHashedName("control"), ZString())),
            "Progress bar shows the state during a time-consuming operation. The operation is finished when the "
            "progress percentage reaches 100%.");
}

}  // namespace progress_bar_test
