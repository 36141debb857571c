/*
 * Checks the pixel results of a bitmap's colour operations and of the colour filter applied to it,
 * then the filter's saving and loading. Pixel words hold alpha in the top byte, then red, green
 * and blue, and the expected words are exact, so they pin down the rounding too. Single pixels go
 * through a 1 x 1 bitmap; larger images serve where many pixels, the change flag or a palette
 * matter. One Store call works in both directions, chosen by the flag in its context.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ZColorText.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZTestImage.h"

namespace color_filter_test {

namespace {

// One pixel through an operation.
template <typename Operation>
uint32_t Through(uint32_t pixel, Operation operation) {
  // The whole word is returned, so a comparison covers alpha as well as the colour channels.
  ZBitmap bitmap(1, 1);
  bitmap.SetPixel(0, 0, pixel);
  operation(bitmap);
  return bitmap.Pixel(0, 0);
}

TEST(ZColorFilterTest, BrightnessAndContrastAroundTheMiddle) {
  struct Case {
    double contrast, brightness;
    uint32_t pixel, expected;
  };
  // The rows fit (channel - 127) x contrast + 127 plus brightness, contrast and brightness scaled
  // to 255 and the result clamped to 0..255. In the last row 0.502 becomes 128, and rounding -128
  // / 255 down instead of toward zero would give 126.
  const Case cases[] = {
      {1.0, 0.0, 0x80C86432u, 0x80C86432u},  // neutral
      {0.0, 0.0, 0x80C86432u, 0x807F7F7Fu},  // every channel 127
      {1.0, 1.0, 0x80C86432u, 0x80FFFFFFu},  // every channel 255
      {2.0, 0.0, 0xFFC8647Eu, 0xFFFF497Du},  // 510 x 73 / 255 clamps; 100 -> 73; 126 -> 125
      {0.502, 0.0, 0xFF7E7E7Eu, 0xFF7F7F7Fu},  // 128 x (-1) / 255 truncates toward zero: 127
  };
  for (const Case& c : cases)
    EXPECT_EQ(Through(c.pixel, [&](ZBitmap& b) { b.AdjustBrightnessContrast(c.contrast, c.brightness); }), c.expected)
        << c.contrast << ", " << c.brightness;
}

TEST(ZColorFilterTest, TheColourOperationsKeepAlpha) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain pointer, so each row can carry its own
    // arguments.
    void (*operation)(ZBitmap&);
    uint32_t pixel, expected;
  };
  // Inverting the value keeps hue and saturation: (200, 100, 0) has value 200, which becomes 55,
  // and green follows in proportion, 100 x 55 / 200 = 27. Black and white have no saturation, so
  // they simply swap. Grey counts as hue 0, which is why raising its saturation to 255 gives red
  // at its own value of 128.
  const Case cases[] = {
      {"invert value", [](ZBitmap& b) { b.InvertValue(); }, 0x40C86400u, 0x40371B00u},  // (55, 27, 0)
      {"invert value of white", [](ZBitmap& b) { b.InvertValue(); }, 0xFFFFFFFFu, 0xFF000000u},
      {"invert value of black", [](ZBitmap& b) { b.InvertValue(); }, 0x12000000u, 0x12FFFFFFu},
      {"invert", [](ZBitmap& b) { b.Invert(); }, 0x80FF8000u, 0x80007FFFu},
      {"hue half way round", [](ZBitmap& b) { b.AdjustHSV(128.0 / 255.0, 0.0, 0.0); }, 0xFFFF0000u, 0xFF00FFFFu},
      {"value down", [](ZBitmap& b) { b.AdjustHSV(0.0, 0.0, -100.0 / 255.0); }, 0x7F808080u, 0x7F1C1C1Cu},
      {"saturation from 0", [](ZBitmap& b) { b.ScaleSaturation(255, 0.0f); }, 0xFF808080u, 0xFF800000u},
      {"saturation halved", [](ZBitmap& b) { b.ScaleSaturation(0, 0.5f); }, 0xFFFF0000u, 0xFFFF8080u},  // s 127
  };
  for (const Case& c : cases) EXPECT_EQ(Through(c.pixel, c.operation), c.expected) << c.what;

  ZBitmap image(8, 8);
  testsupport::FillPatterned(image, 21, false);
  // A saturation shift of -1.0 spans the full range, so each pixel must end grey whatever its hue
  // was.
  image.AdjustHSV(0.0, -1.0, 0.0);
  for (int32_t i = 0; i < 64; ++i) {
    const ZColor c(image.Pixels()[i]);
    ASSERT_TRUE(c.Red() == c.Green() && c.Green() == c.Blue()) << i;
  }
}

// The adjust fields stay at their defaults, so only the colouring acts. The alpha of the colour is
// its strength: 0xFF replaces, 0x80 mixes, 0 switches the colouring off.
ZColorFilter Colourize(uint32_t colour, bool saturation, bool brightness, int32_t algorithm) {
  ZColorFilter f;
  f.colorizeEnable = true;
  f.colorize = ZColor(colour);
  f.colorizeSaturation = saturation;
  f.colorizeBrightness = brightness;
  f.colorizeAlgorithm = algorithm;
  return f;
}

TEST(ZColorFilterTest, ColourizeTakesHueSaturationAndValueAsItsFlagsSay) {
  struct Case {
    const char* what;
    ZColorFilter filter;
    uint32_t pixel, expected;
  };
  // With hue alone a grey stays as it is, since its saturation is 0. At strength 128 the old pixel
  // keeps weight 127: red is 255 x 128 / 256 = 127 and green 255 x 127 / 256 = 126, both cut down.
  // For a grey of 100, algorithm 1 with white adds 127, while algorithm 2 leaves it alone.
  const Case cases[] = {
      {"hue only keeps grey", Colourize(0xFF0000FFu, false, false, 0), 0xC0646464u, 0xC0646464u},
      {"hue only turns green red", Colourize(0xFFFF0000u, false, false, 0), 0xFF00FF00u, 0xFFFF0000u},
      {"half strength mixes", Colourize(0x80FF0000u, false, false, 0), 0xFF00FF00u, 0xFF7F7E00u},
      // Blue's hue 170 in 8-bit steps gives green 1 at value 100.
      {"with saturation", Colourize(0xFF0000FFu, true, false, 0), 0x80646464u, 0x80000164u},
      {"linear brightness", Colourize(0xFFFFFFFFu, false, true, 1), 0xFF646464u, 0xFFE3E3E3u},
      {"full brightness, dark colour", Colourize(0xFF404040u, false, true, 0), 0xFF646464u, 0xFF323232u},
      {"brightness only saturated, grey", Colourize(0xFFFFFFFFu, false, true, 2), 0xFF646464u, 0xFF646464u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Through(c.pixel, [&](ZBitmap& b) { b.ApplyColorFilter(c.filter); }), c.expected) << c.what;
}

TEST(ZColorFilterTest, ANeutralFilterTouchesNothingAndAPaletteOnlyItsEntries) {
  ZColorFilter off;
  // Without colorizeEnable even a set adjustment is ignored.
  off.adjustBrightness = 0.5;
  ZColorFilter transparent = Colourize(0x00FF0000u, false, false, 0);
  for (const ZColorFilter* filter : {&off, &transparent}) {
    ZBitmap image(4, 4);
    testsupport::FillPatterned(image, 22, false);
    const ZBitmap before(image);
    // Cleared after the fill, so that the flag reports on the filter alone.
    image.ClearChanged();
    image.ApplyColorFilter(*filter);
    EXPECT_TRUE(testsupport::SamePixels(image, before));
    EXPECT_FALSE(image.IsChanged());
  }

  ZBitmap indexed;
  indexed.SetSizePalette(3, 3);
  for (int32_t i = 0; i < 256; ++i) indexed.Palette()[i] = 0xFF000000u | static_cast<uint32_t>(i) * 0x010101u;
  for (int32_t i = 0; i < 9; ++i) indexed.Indices()[i] = static_cast<uint8_t>(i);
  ZColorFilter brighter;
  brighter.colorizeEnable = true;
  // Alpha 0 disables the colouring but not the adjustments, which leaves brightness as the single
  // effect.
  brighter.colorize = ZColor(0x00000000u);
  brighter.adjustBrightness = 10.0 / 255.0;
  indexed.ApplyColorFilter(brighter);
  ASSERT_TRUE(indexed.IsPaletteMode());
  // Each entry of the grey ramp rises by 10: 0 becomes 10, and 250 would reach 260 and is clamped
  // to 255.
  EXPECT_EQ(indexed.Palette()[0], 0xFF0A0A0Au);
  EXPECT_EQ(indexed.Palette()[250], 0xFFFFFFFFu);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(indexed.Indices()[i], i);
  EXPECT_TRUE(indexed.IsChanged());
}

// Each char becomes one UTF-16 unit, which is right for ASCII paths.
ZString PathText(const std::string& path) { return ZString(std::u16string(path.begin(), path.end())); }

void Save(ZColorFilter& filter, ZDataNode& node) { filter.Store({ZStoreContext::kSaving, &node}); }
void Load(ZColorFilter& filter, ZDataNode& node) { filter.Store({0, &node}); }

TEST(ZColorFilterTest, StoreWritesOnlyWhatDiffersAndReadsItBackThroughAFile) {
  ZColorFilter defaults;
  ZDataNode empty(ZString("filter"));
  Save(defaults, empty);
  EXPECT_EQ(empty.Attributes().Count(), 0);

  ZColorFilter filter = Colourize(0x80123456u, true, true, 2);
  // These fractions are exact in binary, which lets the reloaded filter be compared with plain
  // equality.
  filter.adjustBrightness = -0.25;
  filter.adjustContrast = 1.5;
  filter.adjustSaturation = 0.125;
  filter.adjustHue = 0.75;
  testsupport::TempFolder folder;
  const std::string path = folder.Path("filter.settings");
  {
    ZDataNode node(ZString("filter"));
    Save(filter, node);
    // All nine fields differ from their defaults here, so each one is written.
    EXPECT_EQ(node.Attributes().Count(), 9);
    // The text puts alpha last, RRGGBBAA, whereas the word 0x80123456 has it first.
    EXPECT_EQ(node.GetAttributeText(ZHashedName("Colorize"), ZString()), ZString("12345680"));
    EXPECT_EQ(node.GetAttributeText(ZHashedName("ColorizeAlgorithm"), ZString()),
              ZString("Brightness only saturated"));
    node.SaveToFile(PathText(path), true);
  }
  ZDataNode read(ZString("filter"));
  read.LoadFromFile(PathText(path));
  ZColorFilter loaded;
  Load(loaded, read);
  EXPECT_EQ(loaded, filter);

  Load(loaded, empty);  // missing keys read the defaults
  EXPECT_EQ(loaded, defaults);
}

TEST(ZColorFilterTest, StoreReadsNamesAndColourTexts) {
  struct Case {
    const char* key;
    const char* text;
    int32_t algorithm;
    uint32_t colour;
  };
  // Algorithm names match in either case and an unknown one reads as 0. Six colour digits mean
  // opaque; eight end with the alpha, so FF000080 gives 0x80FF0000.
  const Case cases[] = {
      {"ColorizeAlgorithm", "LINEAR BRIGHTNESS", 1, ZColorFilter::kDefaultColorize},
      {"ColorizeAlgorithm", "full brightness", 0, ZColorFilter::kDefaultColorize},
      {"ColorizeAlgorithm", "Sepia", 0, ZColorFilter::kDefaultColorize},
      {"ColorizeAlgorithm", "", 0, ZColorFilter::kDefaultColorize},
      {"Colorize", "FF0000", 0, 0xFFFF0000u},
      {"Colorize", "FF000080", 0, 0x80FF0000u},
  };
  for (const Case& c : cases) {
    ZDataNode node(ZString("filter"));
    node.SetAttribute(ZHashedName(c.key), ZVariant(ZString(c.text)));
    ZColorFilter filter;
    // Starting from 2, a result of 0 proves that loading wrote the field, also in the rows where
    // its key is absent.
    filter.colorizeAlgorithm = 2;
    Load(filter, node);
    EXPECT_EQ(filter.colorizeAlgorithm, c.algorithm) << c.text;
    EXPECT_EQ(filter.colorize.Word(), c.colour) << c.text;
  }
}

}  // namespace

}  // namespace color_filter_test
