// The element creators of the standard controls: each element name builds
// its class with its defaults, reads its own keys and joins the parent's
// last layout.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZProgressBar.h"
#include "gui/standard/ZRepeaterButton.h"
#include "gui/standard/ZSplitter.h"
#include "gui/standard/ZStatic.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace standard_creators_test {

TEST(ZStandardCreatorsTest, EachElementNameBuildsItsClassWithItsDefaultsInTheLastLayout) {
  ZControl window;
  window.ReadDescription(*testsupport::SheetNode(
      "<window><vertical>"
      "<static text='Width'/><multilinestatic text='Two lines'/><label text='Depth'/>"
      "<panel/><splitter/><button text='Ok' modalvalue='ok'/><repeaterbutton text='+'/>"
      "<checkbox text='Link' threestate='1' check='2'/><progressbar max='10' value='5'/>"
      "</vertical></window>"));
  const auto& c = window.Children();
  ASSERT_EQ(c.size(), 9u);
  auto* text = dynamic_cast<ZStatic*>(c[0]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->LayoutRatioX, 0);
  EXPECT_EQ(text->GetContent(0, 0, nullptr).GetText(), ZString("Width"));
  auto* lines = dynamic_cast<ZStatic*>(c[1]);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->LayoutRatioX, 100);
  EXPECT_EQ(lines->LayoutRatioY, 100);
  EXPECT_NE(dynamic_cast<ZLabel*>(c[2]), nullptr);
  auto* panel = dynamic_cast<ZPanel*>(c[3]);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->ControlType, 3);
  auto* splitter = dynamic_cast<ZSplitter*>(c[4]);
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->ControlType, 1);
  auto* button = dynamic_cast<ZButton*>(c[5]);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->ModalValue, 1);
  EXPECT_EQ(dynamic_cast<ZRepeaterButton*>(c[5]), nullptr);
  EXPECT_NE(dynamic_cast<ZRepeaterButton*>(c[6]), nullptr);
  auto* box = dynamic_cast<ZCheckBox*>(c[7]);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->ThreeState);
  EXPECT_EQ(box->CheckState(), 2);
  auto* bar = dynamic_cast<ZProgressBar*>(c[8]);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetFraction(), 0.5);
  ASSERT_EQ(window.Layouts().size(), 1u);
  EXPECT_EQ(window.Layouts()[0]->Children().size(), 9u) << "each joined the layout";
}

}  // namespace standard_creators_test
