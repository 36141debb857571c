// The picture and units templates: sizes, the disabled look, the mouse
// passing through a picture, and the units text with its background and
// value bar.
#include <gtest/gtest.h>

#include "gui/editor/templates/ZImageTemplate.h"
#include "gui/editor/templates/ZUnitsTemplate.h"
#include "params/ZParameterBase.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"
#include "tests/support/ZShownValue.h"

namespace image_units_template_test {

// A parameter with a value part and a value text of the test's.
class TestParameter : public ZParameterBase {
 public:
  TestParameter(double position, double origin, const char* text) : value(position, origin), text_(text) {}
  ZValueBase* GetValuePart() override { return &value; }
  ZString GetValueText() const override { return text_; }
  testsupport::ShownValue value;

 private:
  ZString text_;
};

class ZImageUnitsTemplateTest : public testsupport::TemplatesFixture {};

TEST_F(ZImageUnitsTemplateTest, APictureTakesItsSizeFadesWhenDisabledAndLetsTheMouseThrough) {
  AddSolid("Pic", 120, 40, 0xFFFFFFFFu);
  window.SetBounds(0, 0, 200, 100);
  ZControl beneath(&window, ZString("beneath"));
  ZImageTemplate picture(&window, ZString("picture"));
  picture.ReadTemplate(Element({{"image", "Pic"}}), &registry);
  EXPECT_EQ(picture.Width(), 120);
  EXPECT_EQ(picture.Height(), 40);
  EXPECT_EQ(Paint(picture, "picture").Pixel(60, 20), 0xFFFFFFFFu);
  picture.SetEnabled(false);
  EXPECT_NEAR(Red(Paint(picture, "picture-disabled").Pixel(60, 20)), 30, 1);

  beneath.SetBounds(0, 0, 120, 40);
  picture.SetBounds(0, 0, 120, 40);
  beneath.SortKey = 1;  // after the picture in child order
  window.SortChildren();
  window.UpdateVisibleRect();
  EXPECT_EQ(window.FindDeepestControlAt(ZPoint{60, 20}, false), &beneath);

  ZImageTemplate empty(&window, ZString("empty"));
  empty.ReadTemplate(Element({{"image", "Unknown"}}), &registry);
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 0);
}

TEST_F(ZImageUnitsTemplateTest, AnEmptyValueTextDrawsNothingAtAll) {
  AddSolid("Back", 60, 20, 0xFFFF0000u);
  TestParameter parameter(0.5, 0.0, "");
  ZUnitsTemplate units(&window, ZString("units"), &parameter);
  units.ReadTemplate(Element({{"image", "Back"}, {"hl", "1"}}), &registry);
  EXPECT_EQ(units.Width(), 60);
  EXPECT_TRUE(IsBlank(Paint(units, "units-empty")));
  TestParameter shown(0.5, 0.0, "-3.0 dB");
  ZUnitsTemplate text(&window, ZString("text"), &shown);
  text.ReadTemplate(Element({{"image", "Back"}, {"size", "80,30"}, {"color", "FFFFFF"}}), &registry);
  EXPECT_EQ(text.Width(), 80) << "the size over the picture's";
  EXPECT_EQ(text.Height(), 30);
  const ZBitmap drawn = Paint(text, "units-text");
  // Stretched (the software stretch of an enlarged solid picture lands a
  // few steps under full strength).
  for (const ZPoint p : {ZPoint{40, 2}, ZPoint{79, 29}}) {
    EXPECT_GT(Red(drawn.Pixel(p.x, p.y)), 240) << "the background stretched over the control";
    EXPECT_EQ(drawn.Pixel(p.x, p.y) & 0xFFFFu, 0u);
  }
  EXPECT_GT(CountColor(drawn, 0xFFFFFFFFu), 5);
}

TEST_F(ZImageUnitsTemplateTest, TheValueBarRunsFromTheOriginToTheValue) {
  TestParameter white(0.5, 0.0, "1");
  ZUnitsTemplate fromFont(&window, ZString("bar"), &white);
  fromFont.ReadTemplate(Element({{"hl", "1"}, {"color", "FFFFFF"}, {"size", "50,20"}}), &registry);
  EXPECT_EQ(fromFont.HighlightColor.Word(), 0x34FFFFFFu) << "(52 x 256) >> 8 = 52";

  // A bipolar value at a quarter with its origin in the middle; the text
  // is fully transparent, so only the bar shows.
  TestParameter bipolar(0.25, 0.5, "x");
  ZUnitsTemplate units(&window, ZString("bipolar"), &bipolar);
  units.ReadTemplate(Element({{"hl", "1"}, {"hlcolor", "FFFFFFFF"}, {"color", "FFFFFF00"}, {"size", "101,20"}}),
                     &registry);
  const ZBitmap bar = Paint(units, "units-bipolar");
  for (int32_t x = 0; x < 101; ++x) EXPECT_EQ(bar.Pixel(x, 10), x >= 25 && x <= 50 ? 0xFFFFFFFFu : 0xFF000000u) << x;
  bipolar.value.SetNormalized(0.5);
  EXPECT_EQ(CountColor(Paint(units, "units-at-origin"), 0xFFFFFFFFu), 20) << "one column at the origin";

  bipolar.value.SetNormalized(1.0);
  units.HighlightRadius = 4;
  const ZBitmap rounded = Paint(units, "units-rounded");
  EXPECT_EQ(rounded.Pixel(50, 0), 0xFFFFFFFFu) << "the track is square where the span begins inside it";
  EXPECT_NE(rounded.Pixel(100, 0), 0xFFFFFFFFu) << "and rounded at the track's end";
}

}  // namespace image_units_template_test
