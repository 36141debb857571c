// Knobs and rotators: the keys that load (fonts by name, widened value
// buttons, oversampled strips divided down at load), where the painting
// puts the image, its centred variant and the pointer, the geometry the
// layout reads, and how the texts are cased and clipped. Pixels come from
// the software drawer over the built-in style with Roboto.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numbers>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZValueControl.h"
#include "tests/support/ZShownValue.h"
#include "gui/styles/ZKnobElement.h"
#include "gui/styles/ZTexturedLayer.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace knob_element_test {

namespace {

using testsupport::AddBitmapResource;
using testsupport::SheetNode;
using testsupport::SolidBitmap;

constexpr uint8_t kEnabled = 0x01;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// The bounding box of the pixels of one colour (empty when none).
ZRect BoxOf(const ZBitmap& bitmap, uint32_t argb) {
  ZRect box{bitmap.Width(), bitmap.Height(), -1, -1};
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      if (bitmap.Pixel(x, y) != argb) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

// Rows outside [top, bottom] that the painting changed from black.
int32_t ChangedOutsideRows(const ZBitmap& bitmap, int32_t top, int32_t bottom) {
  int32_t n = 0;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    if (y >= top && y <= bottom) continue;
    for (int32_t x = 0; x < bitmap.Width(); ++x) n += bitmap.Pixel(x, y) != 0xFF000000u ? 1 : 0;
  }
  return n;
}

bool SamePixels(const ZBitmap& a, const ZBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

}  // namespace

class ZKnobElementTest : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    InitializeAt("1");
    AddBitmapResource(style, "face", SolidBitmap(40, 40, kRed));
    AddBitmapResource(style, "centred", SolidBitmap(40, 40, kGreen));
    AddBitmapResource(style, "pointer", SolidBitmap(4, 4, kBlue));
    control.SetBounds(0, 0, 40, 40);
    control.Value = &value;
    control.ValueFlags = 0;
  }
  void InitializeAt(const char* resize) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
  }
  ZKnobElement& Load(const std::string& xml, bool rotator = false) {
    node = SheetNode(xml.c_str());
    knob = std::make_unique<ZKnobElement>();
    knob->Load(*node, style, rotator);
    return *knob;
  }
  const ZBitmap& Paint() {
    target = SolidBitmap(control.Width(), control.Height(), 0xFF000000u);
    ZDrawerToZBitmap drawer(&target);
    knob->Paint(style, drawer, &control, kEnabled);
    return target;
  }

  testsupport::TestBaseStyle style;
  std::unique_ptr<ZDataNode> node;
  std::unique_ptr<ZKnobElement> knob;
  testsupport::ShownValue value;
  ZValueControl control;
  ZBitmap target;
};

TEST_F(ZKnobElementTest, LabelAndUnitFontsByName) {
  struct Case {
    const char* attributes;
    bool rotator;
    int32_t label;
    int32_t units;
  } cases[] = {
      {"", false, 1, 0},                                      // knobs: bold
      {"", true, 4, 0},                                       // rotators: large1
      {"fontlabel='LARGE2' fontunits='Small'", false, 5, 3},  // case ignored
      {"fontlabel='huge' fontunits='large4'", true, 0, 7},    // unknown: normal
      {"fontlabel=''", true, 0, 0},                           // empty: normal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    Load(std::string("<knob ") + c.attributes + "/>", c.rotator);
    EXPECT_EQ(knob->fontLabel, c.label);
    EXPECT_EQ(knob->fontUnits, c.units);
  }
}

TEST_F(ZKnobElementTest, ValueButtonWidenedToSixtyThenScaled) {
  AddBitmapResource(style, "button", SolidBitmap(40, 16, kGreen));
  struct Case {
    const char* resize;
    int32_t width;  // written
    int32_t expected;
  } cases[] = {{"1", 40, 60}, {"1", 80, 80}, {"1.5", 40, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.resize << ", width " << c.width);
    InitializeAt(c.resize);
    Load("<knob enablevaluebutton='1'><valuebutton><normal width='" + std::to_string(c.width) +
         "' height='16'><image id='button' minw='" + std::to_string(c.width) + "'/></normal></valuebutton></knob>");
    const ZTexturedState& normal = knob->valueButton.states[ZTexturedElement::kNormal];
    EXPECT_EQ(normal.rectangle.width, c.expected);
    ASSERT_EQ(normal.layers.Count(), 1);
    EXPECT_EQ(normal.layers[0]->minW, c.expected);
  }
}

TEST_F(ZKnobElementTest, OversampledStripsScaledOnceAtLoad) {
  // A 40-wide two-frame strip drawn at twice its use.
  AddBitmapResource(style, "strip", SolidBitmap(40, 80, kRed));
  struct Case {
    const char* resize;
    int32_t multiImage;
    int32_t width, height, oversampling, stateWidth, knobSize;
  } cases[] = {
      {"1", 1, 20, 40, 1, 20, 20},    // halved once
      {"0.5", 1, 20, 40, 1, 20, 10},  // halved, then drawn at half
      {"1.5", 1, 40, 80, 2, 40, 30},  // kept: drawn down from the large picture
      {"1", 0, 40, 80, 2, 40, 20},    // kept: the drawer divides
      {"1.5", 0, 30, 60, 1, 30, 30},  // resampled to its size on screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.resize << ", multi-image " << c.multiImage);
    InitializeAt(c.resize);
    Load("<knob enablemultiimage='" + std::to_string(c.multiImage) +
         "'><image><normal><image id='strip' Oversampling='2'/></normal><hl><image id='strip' "
         "Oversampling='2'/></hl></image></knob>");
    const ZTexturedState& normal = knob->image.states[ZTexturedElement::kNormal];
    ASSERT_EQ(normal.layers.Count(), 1);
    EXPECT_EQ(normal.layers[0]->bitmap.Width(), c.width);
    EXPECT_EQ(normal.layers[0]->bitmap.Height(), c.height);
    EXPECT_EQ(normal.layers[0]->oversampling, c.oversampling);
    EXPECT_EQ(normal.bitmapWidth, c.stateWidth);
    EXPECT_EQ(knob->KnobSize(style), c.knobSize);
    // Only the normal look is brought to size.
    EXPECT_EQ(knob->image.states[ZTexturedElement::kHighlighted].layers[0]->bitmap.Width(), 40);
  }
}

TEST_F(ZKnobElementTest, CentredImageOnlyAtReferenceOneHalf) {
  Load(
      "<knob hascenterimage='1'><image><normal><image id='face'/></normal></image>"
      "<imagecenter><normal><image id='centred'/></normal></imagecenter></knob>");
  ASSERT_EQ(knob->hasCenterImage, 1);
  struct Case {
    double reference;
    uint32_t shown;
  } cases[] = {{0.5, kGreen}, {0.5 + 0.9e-5, kGreen}, {0.5 - 0.9e-5, kGreen}, {0.5 + 1.1e-5, kRed}, {0.0, kRed},
               {1.0, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reference " << c.reference);
    value.SetReferencePosition(c.reference);
    EXPECT_EQ(Paint().Pixel(20, 20), c.shown);
  }
  // The looks show the knob's copies of the control's numbers.
  value.SetNormalized(0.25);
  Paint();
  EXPECT_DOUBLE_EQ(knob->value, 0.25);
  EXPECT_EQ(knob->image.states[ZTexturedElement::kNormal].value, &knob->value);
}

TEST_F(ZKnobElementTest, PointerGoesRoundFromLowerLeftToLowerRight) {
  // 40 x 40 knob: centre (19, 19), radius 20, pointer half way out.
  Load(
      "<knob enablepointer='1'><image><normal><image id='face'/></normal></image>"
      "<selector><normal><image id='pointer'/></normal></selector></knob>");
  struct Case {
    double value;
    int32_t left, top;
  } cases[] = {
      {0.0, 10, 24},  // down left: 19 + round(trunc(-14.14) / 2) - 2
      {0.5, 17, 7},   // straight up
      {1.0, 24, 24},  // down right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    value.SetNormalized(c.value);
    const ZRect box = BoxOf(Paint(), kBlue);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(box.top, c.top);
    EXPECT_EQ(box.Width(), 4);
    EXPECT_EQ(box.Height(), 4);
  }
  // Without a value object the knob shows value 0.
  control.Value = nullptr;
  EXPECT_EQ(BoxOf(Paint(), kBlue).left, 10);
}

TEST_F(ZKnobElementTest, GeometryWithAndWithoutValueButtonAndLayers) {
  style.borders0 = ZSize{3, 2};
  control.SetBounds(0, 0, 100, 50);
  control.ControlType = 14;
  struct Case {
    const char* xml;
    ZRect content;
    ZSize minimal;  // for content 10 x 8
  } cases[] = {
      // 40-pixel knob in a 100 x 50 control: band rows 5..44.
      {"<knob><image><normal><image id='face'/></normal></image></knob>", ZRect{3, 7, 96, 42}, ZSize{40, 40}},
      {"<knob enablevaluebutton='1'><image><normal><image id='face'/></normal></image></knob>", ZRect{42, 7, 96, 42},
       ZSize{56, 40}},
      // No layers: size 0, the band is the control's middle row.
      {"<knob/>", ZRect{3, 27, 96, 22}, ZSize{16, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    Load(c.xml);
    const ZRect r = knob->GetContentRect(style, &control);
    EXPECT_EQ(r.left, c.content.left);
    EXPECT_EQ(r.top, c.content.top);
    EXPECT_EQ(r.right, c.content.right);
    EXPECT_EQ(r.bottom, c.content.bottom);
    EXPECT_EQ(knob->GetMinimalSize(style, &control, 10, 8), c.minimal);
  }
}

TEST_F(ZKnobElementTest, KnobWithoutLayersPaintsNoImage) {
  // The built-in sheet's knob has an empty image: only its arc and
  // background images paint, inside a square of size 0, so nothing shows.
  Load(
      "<knob hasbackground='1'><imagebackground><normal><image id='face'/></normal></imagebackground>"
      "<image><normal/></image></knob>");
  EXPECT_EQ(knob->KnobSize(style), 0);
  EXPECT_TRUE(BoxOf(Paint(), kRed).IsEmpty());
}

TEST_F(ZKnobElementTest, LabelCasedAndValueTextClipped) {
  Load("<knob/>");
  control.SetBounds(0, 0, 60, 30);
  control.TextRect = ZRect{0, 10, 59, 14};  // value text rows 12..14
  value.shown = ZString("Wg|");
  control.Label = ZString();
  control.TextFlags = 0;
  EXPECT_EQ(ChangedOutsideRows(Paint(), 12, 14), 0);
  control.TextFlags = ZValueControl::kValueTextUnclippedFlag;
  EXPECT_GT(ChangedOutsideRows(Paint(), 12, 14), 0);

  // The label follows the control's upper case unless "uppercasename" is 0.
  control.TextRect = ZRect{0, 0, 59, 29};
  value.shown = ZString();
  control.StyleFlags = ZControl::kUpperCaseFlag;
  control.Label = ZString("GAIN");
  const ZBitmap upper = Paint();
  control.Label = ZString("gain");
  EXPECT_TRUE(SamePixels(Paint(), upper));
  Load("<knob uppercasename='0'/>");
  EXPECT_FALSE(SamePixels(Paint(), upper));
}

TEST_F(ZKnobElementTest, LabelsMeasuredInTheirFonts) {
  Load("<knob fontunits='small'/>");
  control.Label = ZString("gain");
  value.shown = ZString("-12.5 dB wide value");
  const auto widthIn = [this](int32_t font, const char* text) {
    return style.GetFont(font, &control, kEnabled)->GetTextSize(ZString(text)).width;
  };
  struct Case {
    uint8_t styleFlags;
    uint32_t textFlags;
    int32_t expected;
  } cases[] = {
      {0, 0, widthIn(1, "gain")},                                                      // the label alone, in bold
      {ZControl::kUpperCaseFlag, 0, widthIn(1, "GAIN")},                               // cased as painted
      {0, ZValueControl::kValueTextUnclippedFlag, widthIn(3, "-12.5 dB wide value")},  // value text too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style flags " << int{c.styleFlags} << ", text flags " << c.textFlags);
    control.StyleFlags = c.styleFlags;
    control.TextFlags = c.textFlags;
    int32_t width = 5, height = 1;
    knob->MeasureLabels(style, &control, width, height);
    EXPECT_EQ(width, c.expected);
    EXPECT_GT(height, 1);
    EXPECT_EQ(control.FontNumber, 1);  // keeps the label's font
  }
  ASSERT_NE(widthIn(1, "gain"), widthIn(1, "GAIN"));
  // Sizes already larger stay.
  int32_t width = 1000, height = 1000;
  knob->MeasureLabels(style, &control, width, height);
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 1000);
}

}  // namespace knob_element_test
