/*
 * Reads STML attribute texts and paints single blocks, then compares the resulting values,
 * rectangles and pixels with figures worked out by hand. The tests go from plain functions on
 * colours and texts, through containers that fill, invert and stack their blocks, to the elements
 * that paint themselves. The painting tests share the fixture's bitmap and context: UseBitmap
 * starts a clean bitmap, attributes are read into a new element, and the pixels are looked at
 * after painting. Areas smaller than the bitmap let stray pixels outside them show up in the
 * painted bounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/stml/ZStmlBlock.h"
#include "gui/stml/ZStmlElements.h"
#include "gui/stml/ZStmlValues.h"
#include "gui/styles/ZBaseStyle.h"
#include "tests/support/ZStmlFixture.h"

namespace stml_elements_test {

using testsupport::StmlFixture;

// Builds the list that ReadAttributes expects, keeping the order of the pairs and any duplicates.
// The pointers are only read here, while the strings are being made.
ZXmlAttributeList Attributes(std::vector<std::pair<const char*, const char*>> list) {
  ZXmlAttributeList out;
  for (const auto& [name, value] : list) out.push_back({ZString(name), ZString(value)});
  return out;
}

// Returns how far one 8-bit channel lies from the expected value. The cast to signed comes before
// the subtraction, as an unsigned difference below zero would wrap to a huge number.
int32_t Near(uint32_t pixel, int32_t shift, int32_t expected) {
  return std::abs(static_cast<int32_t>((pixel >> shift) & 0xFF) - expected);
}

// Every channel of a pixel within 2 of the expected colour.
::testing::AssertionResult PixelIs(uint32_t pixel, uint32_t expected) {
  // The shifts 0, 8, 16 and 24 take in alpha as well as the three colours, so a pixel with the
  // right colour but the wrong opacity fails too.
  for (int32_t shift = 0; shift < 32; shift += 8)
    if (Near(pixel, shift, static_cast<int32_t>((expected >> shift) & 0xFF)) > 2)
      return ::testing::AssertionFailure() << std::hex << pixel << " is not " << expected;
  return ::testing::AssertionSuccess();
}

// The pairs pin both sides of the bright and dark boundary. For shade, a bright colour loses 16
// per channel and a dark one gains 16; for contrast, a bright colour gives black, and a dark one
// is scaled up until its largest channel is 255, or becomes white when it is a grey or black.
// Alpha passes through unchanged.
TEST(ZStmlColors, ContrastAndShadeAreExact) {
  struct Case {
    uint32_t in, contrast, shade;
  };
  const Case cases[] = {
      {0xFFC0C0C0u, 0xFF000000u, 0xFFB0B0B0u},  // bright grey: black; 192 - 16
      {0xFF400000u, 0xFFFF0000u, 0xFF500000u},  // dark red brightened to 255; 64 + 16
      {0x80000000u, 0x80FFFFFFu, 0x80101010u},  // black at alpha 128: white; 16
      {0xFF808080u, 0xFF000000u, 0xFF707070u},  // 128 is bright: 112
      {0xFF202020u, 0xFFFFFFFFu, 0xFF303030u},  // 32 -> 48
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZStmlContrastColor(ZColor(c.in)).Word(), c.contrast) << std::hex << c.in;
    EXPECT_EQ(ZStmlShadeColor(ZColor(c.in)).Word(), c.shade) << std::hex << c.in;
  }
}

TEST(ZStmlValues, AttributeTextsReadAsTheirForms) {
  struct Case {
    const char* text;
    int32_t kind, value, metric;
  };
  // A text that starts with a letter is looked up as a metric name without regard to case, and an
  // unknown name gives metric 0 while the kind stays kMetric. The blank in "7 %" does not hide the
  // percent sign, and an empty text is 0 pixels.
  const Case sizes[] = {{"50%", ZStmlSize::kPercent, 50, 0},        {"120px", ZStmlSize::kPixels, 120, 0},
                        {"MaxStdIconSizeX", ZStmlSize::kMetric, 0, 18}, {"maxstdiconsizey", ZStmlSize::kMetric, 0, 19},
                        {"nosuchmetric", ZStmlSize::kMetric, 0, 0},  {"", ZStmlSize::kPixels, 0, 0},
                        {"7 %", ZStmlSize::kPercent, 7, 0}};
  for (const Case& c : sizes) {
    const ZStmlSize s = ZStmlSize::Parse(ZString(c.text));
    EXPECT_EQ(s.kind, c.kind) << c.text;
    EXPECT_EQ(s.value, c.value) << c.text;
    EXPECT_EQ(s.metric, c.metric) << c.text;
  }
  EXPECT_EQ(ZStmlReadHexByte(ZString("80")), 128);
  // The result is cut to one byte, so -1 wraps to 255.
  EXPECT_EQ(ZStmlReadHexByte(ZString("-1")), 255);
  // Reading stops at the first character that is not a digit: the 3 after the x is lost, and a
  // text with no leading number gives 0.
  EXPECT_EQ(ZStmlReadInteger(ZString("-12x3")), -12);
  EXPECT_EQ(ZStmlReadInteger(ZString("x")), 0);
  // Six digits leave alpha out and give an opaque colour; eight digits carry alpha in the last
  // pair, although the colour word holds it in the top byte.
  EXPECT_EQ(ZStmlReadColor(ZString("202020")).Word(), 0xFF202020u);
  EXPECT_EQ(ZStmlReadColor(ZString("FF00FF00")).Word(), 0x00FF00FFu) << "red, green, blue, alpha";
  // A comma is accepted as the decimal separator.
  EXPECT_DOUBLE_EQ(ZStmlReadReal(ZString("0,75")), 0.75);
}

class ZStmlModel : public StmlFixture {};

// The fill runs from the colour in the first row to its shade in the middle row. For 202020 that
// is 32 and then 32 + 16 = 48, or 0x30.
TEST_F(ZStmlModel, FillsPaintTheirOwnColourOrAShadeOfTheTextColour) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> attributes;
    uint32_t top, middle;  // expected pixels at the first and the middle row
  };
  // With alpha 128 over black, the top is 192 * 128 / 255 = 96 (0x60), and the middle uses the
  // shade 176, which gives 88 (0x58). A fill colour whose own alpha is 0 leaves the background as
  // it was.
  const Case cases[] = {
      {{{"fill", "202020"}}, 0xFF202020u, 0xFF303030u},
      {{{"fill", "20202000"}}, kBackground, kBackground},
      // 0x80 = 128: the text colour (192) at half strength over black.
      {{{"fillalpha", "80"}}, 0xFF606060u, 0xFF585858u},
  };
  for (const Case& c : cases) {
    // 21 rows put the middle one at row 10, which is the row read below.
    UseBitmap(40, 21);
    ZStmlContainer block;
    block.ReadBlockAttributes(Attributes(c.attributes));
    Paint(block, {0, 0, 39, 20});
    EXPECT_TRUE(PixelIs(Pixel(5, 0), c.top)) << c.attributes[0].first << "=" << c.attributes[0].second;
    EXPECT_TRUE(PixelIs(Pixel(5, 10), c.middle)) << c.attributes[0].first << "=" << c.attributes[0].second;
  }
  ZStmlContainer block;
  block.ReadBlockAttributes(Attributes({{"fillalpha", "80"}}));
  EXPECT_EQ(block.fillAlpha, 128);
}

// A line paints its colour RGB-inverted when the flag reaches it, so it
// shows how the blocks above passed the inversion down.
TEST_F(ZStmlModel, InversionTogglesDownTheBlocks) {
  // Palette entry 1 is the colour the line paints with. Its three channels differ, so a swapped or
  // missed channel would show after inversion.
  palette.palette[1] = ZColor(0xFF204060u);
  for (int32_t depth = 0; depth <= 2; ++depth) {
    UseBitmap(60, 40);
    ZStmlContainer root;
    ZStmlContainer* inner = &root;
    for (int32_t d = 0; d < depth; ++d) {
      auto child = std::make_unique<ZStmlContainer>();
      child->invert = true;
      // The address is taken before the move, because child is null afterwards. The parent owns
      // the block, and inner only points into the tree.
      ZStmlContainer* next = child.get();
      inner->blocks.push_back(std::move(child));
      inner = next;
    }
    auto line = std::make_unique<ZStmlLine>();
    // Full opacity keeps the colour from blending with the background, so the pixel can be
    // compared directly.
    line->alpha = 255;
    inner->blocks.push_back(std::move(line));
    Paint(root, {0, 0, 59, 39});
    // One inverting block gives 255 minus each channel: 20, 40, 60 become DF, BF, 9F. Two of them
    // cancel out, which shows that the flag is toggled on the way down and not merely set.
    const uint32_t expected = depth == 1 ? 0xFFDFBF9Fu : 0xFF204060u;
    EXPECT_TRUE(PixelIs(Pixel(30, 6), expected)) << "depth " << depth;
  }
}

// Three lines need 3 * 21 = 63 rows. In an area of 50 the container reports 50, and in one of 500
// it reports the 63 it needs; the area is a cap and not a target.
TEST_F(ZStmlModel, AContainerLaysOutToTheAreaAtMost) {
  ZStmlContainer block;
  for (int32_t i = 0; i < 3; ++i) {
    auto line = std::make_unique<ZStmlLine>();
    line->vSpace = 10;  // 21 pixels high each
    block.blocks.push_back(std::move(line));
  }
  EXPECT_EQ(block.Layout(context, 100, 50), 50);
  for (const auto& b : block.blocks) EXPECT_EQ(b->height, 21) << "the blocks keep their own heights";
  EXPECT_EQ(block.Layout(context, 100, 500), 63);
  ZStmlContainer empty;
  EXPECT_EQ(empty.Layout(context, 100, 50), 0);
}

class ZStmlElementPaint : public StmlFixture {};

TEST_F(ZStmlElementPaint, HorizontalLines) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> attributes;
    int32_t height, lineTop, lineRows;
  };
  // The height is the line's thickness plus 6 blank rows above and below: 6 + 1 + 6 = 13, or 15
  // for size 3. At alpha 0 the line still takes up its 13 rows but paints nothing.
  const Case cases[] = {{{}, 13, 6, 1}, {{{"size", "3"}}, 15, 6, 3}, {{{"alpha", "0"}}, 13, 0, 0}};
  for (const Case& c : cases) {
    UseBitmap(220, 30);
    ZStmlLine line;
    line.ReadAttributes(Attributes(c.attributes));
    EXPECT_EQ(line.Layout(context, 200, 30), c.height);
    EXPECT_EQ(line.Place(context, {10, 0, 209, c.height - 1}), (ZRect{10, 0, 209, c.height - 1})) << "100 percent";
    line.Paint(context, {10, 0, 209, c.height - 1}, false);
    if (c.lineRows == 0) {
      EXPECT_EQ(CountPainted({0, 0, 219, 29}), 0);
      continue;
    }
    // The line also stays 6 columns clear of both sides, so the area from 10 to 209 is painted
    // from 16 to 203.
    EXPECT_EQ(PaintedBounds(), (ZRect{16, c.lineTop, 203, c.lineTop + c.lineRows - 1}));
    // The shape colour (128) at alpha 200 over black.
    EXPECT_TRUE(PixelIs(Pixel(100, c.lineTop), 0xFF646464u));
  }
}

TEST_F(ZStmlElementPaint, ImagesTakeTheirIconsSize) {
  const ZAlphaMask* bullet = drawer->GetIcon(89);
  ASSERT_NE(bullet, nullptr);
  struct Case {
    const char* icon;
    uint32_t index;
  };
  // Names match without regard to case. An unknown or empty name falls back to icon 0, and the
  // element keeps kind kIcon and takes that icon's size.
  for (const Case& c : {Case{"bullet1", 89}, Case{"BULLET2", 90}, Case{"nosuchicon", 0}, Case{"", 0}}) {
    ZStmlImage image;
    image.ReadAttributes(Attributes({{"icon", c.icon}}));
    EXPECT_EQ(image.kind, ZStmlImage::kIcon);
    EXPECT_EQ(image.value, c.index) << c.icon;
    int32_t size[2] = {};
    image.NaturalSize(context, size);
    EXPECT_EQ(size[0], drawer->GetIcon(static_cast<int32_t>(c.index))->Width());
    EXPECT_EQ(size[1], drawer->GetIcon(static_cast<int32_t>(c.index))->Height());
  }
  ZStmlImage bitmap;
  bitmap.ReadAttributes(Attributes({{"bitmap", "question"}}));
  int32_t size[2] = {};
  bitmap.NaturalSize(context, size);
  EXPECT_EQ(size[0], drawer->GetStyleBitmap(3)->Width());
  // Keys of document images that nothing registered show nothing.
  ZStmlImage keyed;
  keyed.ReadAttributes(Attributes({{"id", "logo"}}));
  // The key packs the characters with the first one in the lowest byte: l, o, g, o are 6C, 6F, 67,
  // 6F, which read from the top byte down give 6F676F6C.
  EXPECT_EQ(keyed.value, 0x6F676F6Cu);
  ZStmlDocument document;
  context.document = &document;
  keyed.NaturalSize(context, size);
  EXPECT_EQ(size[0], 0);
  EXPECT_EQ(size[1], 0);
}

// The bitmap is 20 larger than the icon in both directions, so centring leaves 10 rows above it
// and the default left alignment leaves the 20 spare columns on the right.
TEST_F(ZStmlElementPaint, IconsPaintInTheTextColourOrItsContrast) {
  ZAlphaMask* bullet = drawer->GetIcon(89);
  ASSERT_NE(bullet, nullptr);
  const int32_t w = bullet->Width();
  const int32_t h = bullet->Height();
  for (const bool inverted : {false, true}) {
    UseBitmap(w + 20, h + 20);
    context.defaultColor = ZColor(0xFF203040u);
    ZStmlImage image;
    image.ReadAttributes(Attributes({{"icon", "bullet1"}}));
    image.Paint(context, {0, 0, w + 19, h + 19}, inverted);
    const ZRect painted = PaintedBounds();
    ASSERT_FALSE(painted.IsEmpty());
    EXPECT_LE(painted.right, w - 1) << "at the left by default";
    EXPECT_GE(painted.top, 10) << "centred vertically";
    EXPECT_LE(painted.bottom, 9 + h);
    // The fully covered pixels show the colour itself.
    uint32_t brightest = kBackground;
    // Blue is the largest channel in both expected colours, so comparing the low byte is enough to
    // find the pixel with the most coverage.
    for (int32_t y = painted.top; y <= painted.bottom; ++y)
      for (int32_t x = painted.left; x <= painted.right; ++x)
        if ((Pixel(x, y) & 0xFF) > (brightest & 0xFF)) brightest = Pixel(x, y);
    // The contrast of 203040 scales its largest channel, 64, to 255, and the others by the same
    // factor: 32 becomes 127 and 48 becomes 191, hence 7FBFFF.
    EXPECT_TRUE(PixelIs(brightest, inverted ? 0xFF7FBFFFu : 0xFF203040u)) << inverted;
  }
}

TEST_F(ZStmlElementPaint, MessageBitmapsPaintCentredAtTheirSize) {
  const ZBitmap* question = drawer->GetStyleBitmap(3);
  ASSERT_NE(question, nullptr);
  const int32_t w = question->Width();
  const int32_t h = question->Height();
  UseBitmap(w + 40, h + 20);
  ZStmlImage image;
  image.ReadAttributes(Attributes({{"bitmap", "question"}, {"align", "Center"}}));
  const ZRect area{0, 0, w + 39, h + 19};
  // The spare 40 columns and 20 rows are halved, so the bitmap starts at column 20 and row 10.
  EXPECT_EQ(image.Place(context, area), (ZRect{20, 10, 19 + w, 9 + h}));
  image.Paint(context, area, false);
  const ZRect painted = PaintedBounds();
  EXPECT_GE(painted.left, 20);
  EXPECT_GE(painted.top, 10);
  EXPECT_LE(painted.right, 19 + w);
  EXPECT_LE(painted.bottom, 9 + h);
  // The bitmap may have transparent parts, so a quarter of its pixels is enough to show that it
  // was really painted.
  EXPECT_GT(CountPainted(painted), w * h / 4);
}

TEST_F(ZStmlElementPaint, Rectangles) {
  UseBitmap(100, 50);
  ZStmlRectangle box;
  box.ReadAttributes(Attributes({{"color", "00FF00FF"}, {"width", "40"}, {"height", "10"}}));
  box.Paint(context, {0, 0, 99, 49}, false);
  // With no alignment given, the box stands at the left and is centred vertically: (50 - 10) / 2 =
  // 20, so it covers rows 20 to 29.
  EXPECT_EQ(PaintedBounds(), (ZRect{0, 20, 39, 29}));
  EXPECT_EQ(Pixel(20, 25), 0xFF00FF00u);

  UseBitmap(100, 50);
  ZStmlRectangle framed;
  framed.ReadAttributes(Attributes({{"color", "00FF00FF"}, {"bordercolor", "FFFFFFFF"}, {"width", "40"},
                                    {"height", "10"}, {"align", "Right"}, {"valign", "Top"}}));
  framed.Paint(context, {0, 0, 99, 49}, false);
  EXPECT_EQ(PaintedBounds(), (ZRect{60, 0, 99, 9}));
  int32_t green = 0;
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 60; x < 100; ++x) green += Pixel(x, y) == 0xFF00FF00u;
  // The border takes one pixel from each side inside the 40 by 10 box, so 38 by 8 pixels keep the
  // fill colour.
  EXPECT_EQ(green, 38 * 8);
  EXPECT_EQ(Pixel(60, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(99, 9), 0xFFFFFFFFu);
}

TEST_F(ZStmlElementPaint, IndicatorBarsAndMarks) {
  // Paints one bar on a clean bitmap and returns its bounds. The fully transparent border leaves
  // the bar alone in the picture, and the area of 101 columns makes a share of the range read
  // directly as a column offset from 10.
  const auto bar = [&](const char* value, const char* min, const char* max) {
    UseBitmap(130, 10);
    ZStmlIndicator indicator;
    indicator.ReadAttributes(Attributes({{"value", value}, {"min", min}, {"max", max}, {"bordercolor", "00000000"},
                                         {"width", "100%"}, {"height", "100%"}}));
    indicator.Paint(context, {10, 0, 110, 9}, false);
    return PaintedBounds();
  };
  EXPECT_EQ(bar("0.75", "0", "1"), (ZRect{10, 1, 85, 8})) << "columns 0 to 75";
  // These two pixels belong to the bar painted just above, so they have to be read before the next
  // call of bar replaces the bitmap.
  EXPECT_EQ(Pixel(40, 1), 0xFFFF0000u) << "the fill colour at the top";
  // Full red is bright, so its shade is 255 - 16 = 239, or 0xEF.
  EXPECT_EQ(Pixel(40, 4) >> 16 & 0xFF, 0xEFu) << "its shade at the middle row";
  EXPECT_EQ(bar("-3", "0", "1"), (ZRect{10, 1, 10, 8})) << "clamped to min: the bar is the middle column";
  EXPECT_EQ(bar("9", "0", "1"), (ZRect{10, 1, 110, 8})) << "clamped to max";
  EXPECT_EQ(bar("0,5", "1", "1"), (ZRect{})) << "max equal to min";

  // The bar itself is transparent here, leaving the outline and the mark. Both values of max must
  // give the same picture.
  for (const char* max : {"1", "0"}) {
    UseBitmap(130, 10);
    ZStmlIndicator indicator;
    indicator.ReadAttributes(Attributes({{"value", "0.75"}, {"max", max}, {"color", "00000000"},
                                         {"bordercolor", "FFFFFFFF"}, {"width", "100%"}, {"height", "100%"}}));
    indicator.Paint(context, {10, 0, 110, 9}, false);
    EXPECT_EQ(PaintedBounds(), (ZRect{9, 1, 109, 8})) << "outline inside, the mark from -1 to 1";
    // The mark is three columns wide around column 10, so it reaches one column to the left of the
    // area.
    for (int32_t x = 9; x <= 11; ++x) EXPECT_EQ(Pixel(x, 4), 0xFFFFFFFFu) << x;
    EXPECT_EQ(Pixel(12, 4), kBackground);
  }
}

}  // namespace stml_elements_test
