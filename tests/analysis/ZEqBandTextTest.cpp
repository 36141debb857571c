/*
 * Checks the texts shown for an equalizer band: its width as a quality with two decimals, and the
 * help items for its handles. Items collects the exported help texts and checks the name and value
 * type of each node on the way, so the help test itself compares only wording and count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/ZEqBand.h"
#include "analysis/ZEqBandHelp.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"

namespace eq_band_text_test {

namespace {

TEST(ZEqBandText, WidthsReadAsQualities) {
  struct Case {
    double width;
    const char* text;
  };
  // Width 0.5 gives 20 - 19.95 * 0.5^(1/4) = 3.224, shown as 3.22; the widest band has the lowest
  // quality.
  const Case cases[] = {{0.0, "Q 20.00"}, {1.0, "Q 0.05"}, {ZEqBand::kDefaultWidth, "Q 0.71"}, {0.5, "Q 3.22"}};
  for (const Case& c : cases) {
    ZEqBand band;
    band.Width = c.width;
    EXPECT_EQ(band.GetWidthText().ToU16(), std::u16string(c.text, c.text + std::char_traits<char>::length(c.text)))
        << c.width;
  }
  // The same for every type, one-pole types included.
  ZEqBand onePole;
  onePole.Type = static_cast<int32_t>(ZEqBandType::LowPass6);
  EXPECT_TRUE(onePole.GetWidthText() == "Q 0.71");
}

std::vector<ZString> Items(const ZDataNode& help) {
  std::vector<ZString> items;
  for (ZDataNode* item = help.SubItems().First(); item != nullptr; item = item->Next()) {
    EXPECT_TRUE(item->Name() == "controlitem");
    EXPECT_EQ(item->Value().GetType(), ZVariant::kText);
    items.push_back(item->Value().GetString());
  }
  return items;
}

TEST(ZEqBandText, HelpItemsOfTheBandHandles) {
  ZDataNode points;
  points.AppendSubItem(ZString("other"));  // items go after what is there
  ExportEqBandHelp(points, false);
  ASSERT_EQ(points.SubItems().Count(), 5);
  // The foreign node has proved that the export appends; it must go now, since Items expects every
  // node to be a controlitem.
  points.SubItems().First()->RemoveAndDelete();
  const std::vector<ZString> four = Items(points);
  ASSERT_EQ(four.size(), 4u);
  EXPECT_TRUE(four[1] == "<control>Left mouse button double-click</control> enables or disables the point.");
  EXPECT_TRUE(four[3] ==
              "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more "
              "accuracy.");

  ZDataNode bands;
  // The flag adds a fifth item at the end and leaves the first four unchanged.
  ExportEqBandHelp(bands, true);
  const std::vector<ZString> five = Items(bands);
  ASSERT_EQ(five.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(five[i] == four[i]) << i;
  EXPECT_TRUE(five[4] == "<control>Right mouse button</control> can be used to change filter type of a band.");
}

}  // namespace

}  // namespace eq_band_text_test
