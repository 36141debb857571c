// The font template: what it reads from an element and its shared font
// element, how it turns texts into what is drawn, and its font selection
// at a display scale (once per scale, letter spacing in 26.6, the fallback
// to Roboto, and a size no face accepts).
#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "gui/editor/templates/ZFontTemplate.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"

namespace font_template_test {

// Checks a font template in the order in which it is used: Read fills its fields from a layout
// element, PrepareText turns a raw text into the drawn one, and SelectForScale picks a face for
// the display scale. The selection remembers its scale, so a changed field may show up at once or
// only at another scale, depending on the field. Most tests set or read the fields directly, and
// one draws into a bitmap to see that the chosen face and colour arrive there.
class ZFontTemplateTest : public testsupport::TemplatesFixture {};

TEST_F(ZFontTemplateTest, ReadsEachAttributeFromTheElementItsFontElementOrTheDefault) {
  // An element with fonttemplate="A" finds this node under "font" plus that value.
  ZDataNode* shared = layout.AppendSubItem(ZString("fontA"));
  shared->SetAttribute(ZHashedName("fontheight"), ZVariant(ZString("18")));
  shared->SetAttribute(ZHashedName("fontbold"), ZVariant(ZString("1")));
  // The first case also gives 90 on the element and still expects 77: for this attribute the
  // shared element wins, while the element's own fontheight of 14 beats the shared 18.
  shared->SetAttribute(ZHashedName("disabledalpha"), ZVariant(ZString("77")));
  // The rows also fix the formats: a shift takes a comma or a semicolon, "12,5" is 12.5, layout
  // names ignore case, and eight colour digits end with alpha, so FF000080 becomes 0x80FF0000. An
  // empty height reads as 0 and not as the default 20.
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> attributes;
    double height;
    bool bold;
    int32_t shiftX, shiftY;
    uint8_t alignment;
    uint32_t color;
    uint8_t disabledAlpha;
  } cases[] = {
      {{{"fonttemplate", "A"}, {"fontheight", "14"}, {"disabledalpha", "90"}}, 14, true, 0, 0, 9, 0xFF000000u, 77},
      {{{"fonttemplate", "Missing"}, {"fontshift", "3;-2"}}, 20, false, 3, -2, 9, 0xFF000000u, 30},
      {{{"fontshift", "3,-2"}, {"fontlayout", "right"}}, 20, false, 3, -2, 10, 0xFF000000u, 30},
      {{{"fontlayout", "middle"}, {"color", "FF0000"}}, 20, false, 0, 0, 9, 0xFFFF0000u, 30},
      {{{"fontlayout", "LEFT"}, {"color", "FF000080"}, {"fontheight", "12,5"}}, 12.5, false, 0, 0, 8, 0x80FF0000u, 30},
      // Malformed texts read what they can and never raise.
      {{{"fontshift", "x"}, {"color", "zz"}, {"fontheight", ""}}, 0, false, 0, 0, 9, 0xFF000000u, 30},
  };
  int32_t row = 0;
  for (const Case& c : cases) {
    // A new template for each row, so no value carries over from the row before.
    ZFontTemplate font;
    font.Read(Element(c.attributes));
    EXPECT_DOUBLE_EQ(font.Height, c.height) << row;
    EXPECT_EQ(font.Bold, c.bold) << row;
    EXPECT_EQ(font.ShiftX, c.shiftX) << row;
    EXPECT_EQ(font.ShiftY, c.shiftY) << row;
    EXPECT_EQ(font.Alignment, c.alignment) << row;
    EXPECT_EQ(font.Color.Word(), c.color) << row;
    EXPECT_EQ(font.DisabledAlpha, c.disabledAlpha) << row;
    EXPECT_EQ(font.Family.ToU16(), u"Roboto") << row;
    EXPECT_EQ(font.SpaceChars.ToU16(), u" ") << row;
    ++row;
  }
}

TEST_F(ZFontTemplateTest, PreparesTextsAsTheyAreDrawn) {
  // A caret breaks the line, and so does a character from spaceChars when spaceIsNewLine is set. A
  // # standing alone between spaces vanishes with one of them, but stays inside a word as in
  // "a#b". Upper case leaves the accented letter as it is.
  struct Case {
    bool upper, spaceIsNewLine;
    const char* spaceChars;
    const char* text;
    std::u16string shown;
  } cases[] = {
      {true, true, "_", "dry^wet_out", u"DRY\nWET\nOUT"},
      {false, false, " ", "Filters # Low cut", u"Filters Low cut"},
      {false, true, " ", "Low cut", u"Low\ncut"},
      {true, false, " ", "a#b # c\u00e9", u"A#B C\u00e9"},
  };
  for (const Case& c : cases) {
    ZFontTemplate font;
    font.UpperCase = c.upper;
    font.SpaceIsNewLine = c.spaceIsNewLine;
    font.SpaceChars = ZString(c.spaceChars);
    EXPECT_EQ(font.PrepareText(zplatform::FromUtf8(c.text)).ToU16(), c.shown) << c.text;
  }
}

TEST_F(ZFontTemplateTest, SelectsOncePerScaleAndSetsTheMetricsEveryTime) {
  ZFontTemplate font;
  font.LetterSpacing = 0.5;
  font.VerticalShift = 3;
  font.SelectForScale(1.5, 1.5);
  ASSERT_NE(font.Font.Instance(), nullptr);
  // The default height of 20 times the scale of 1.5.
  EXPECT_DOUBLE_EQ(font.Font.Description().height, 30.0);
  // 26.6 fixed point has 64 units to the pixel: 0.5 x 1.5 x 64 = 48.
  EXPECT_EQ(font.Font.letterSpacing, 48);
  EXPECT_EQ(font.Font.verticalShift, 4) << "4.5 rounds to the even 4";
  // The same scale again selects nothing: a changed height shows only at
  // the next scale; the metrics follow at once.
  font.Height = 10;
  font.LetterSpacing = 1.0;
  font.SelectForScale(1.5, 1.5);
  // A new selection would have given 10 x 1.5 = 15.
  EXPECT_DOUBLE_EQ(font.Font.Description().height, 30.0);
  EXPECT_EQ(font.Font.letterSpacing, 96);
  font.SelectForScale(2.0, 2.0);
  // The new scale selects again and now picks up the height of 10, doubled to 20.
  EXPECT_DOUBLE_EQ(font.Font.Description().height, 20.0);
}

TEST_F(ZFontTemplateTest, AMissingFamilyFallsBackToRobotoAndDrawsInTheTemplatesColour) {
  ZFontTemplate font;
  font.Read(Element({{"font", "Boxed"}, {"fontheight", "20"}, {"color", "20C040"}}));
  font.SelectForScale(1.0, 1.0);
  EXPECT_EQ(font.Font.Description().family.ToU16(), u"Roboto");
  ZBitmap picture;
  picture.SetSize(80, 30);
  // Opaque black everywhere, so a pixel in the text's exact colour can only come from a glyph.
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 80; ++x) picture.SetPixel(x, y, 0xFF000000u);
  ZDrawerToZBitmap drawer(&picture);
  drawer.AlignedTextOut(&font.Font, ZRect{0, 0, 79, 29}, ZString("Width"), font.Alignment, font.Color, kDrawAlphaBlend);
  // Only fully covered pixels match the exact colour; the blended edges of the glyphs are left out
  // of the count.
  int32_t glyphPixels = 0;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 80; ++x)
      if (picture.Pixel(x, y) == 0xFF20C040u) ++glyphPixels;
  EXPECT_GT(glyphPixels, 20);
}

TEST_F(ZFontTemplateTest, ASizeNoFaceAcceptsRaisesFromTheSelection) {
  ZFontTemplate font;
  font.Read(Element({{"font", "Boxed"}, {"fontheight", "100000"}}));
  // The two ways to select differ on failure: this one throws, while SelectForPainting returns
  // false so that a paint can go on without the text.
  EXPECT_THROW(font.SelectForScale(1.0, 1.0), ZException);
  EXPECT_FALSE(font.SelectForPainting(1.0, 1.0));
}

}  // namespace font_template_test
