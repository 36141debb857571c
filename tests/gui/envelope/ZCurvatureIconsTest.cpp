// The mask line and disc the curvature icons are drawn with, and the 13
// icons themselves against their golden, exactly.
#include <gtest/gtest.h>

#include <string>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "gui/envelope/ZCurvatureIcons.h"
#include "tests/support/ZGoldenImage.h"

namespace curvature_icons_test {
namespace {

// Checks the line and disc drawing of the alpha mask pixel by pixel, then the curvature icons
// drawn into such masks. Empty() prepares a zeroed mask, Dump() turns its values into text for
// whole-mask comparison, and Lit() counts the pixels that are not zero. Single icons are probed by
// column first; all of them are then laid out in one sheet and compared with a stored picture.
void Empty(ZAlphaMask& m, int32_t w = 16, int32_t h = 16) {
  m.SetSize(w, h);
  m.Fill(0);
}

// The commas keep 1,23 apart from 12,3. The dimensions are not part of the text, so compare only
// masks of the same size.
std::string Dump(const ZAlphaMask& m) {
  std::string s;
  for (int32_t y = 0; y < m.Height(); ++y)
    for (int32_t x = 0; x < m.Width(); ++x) s += std::to_string(m.Value(x, y)) + ",";
  return s;
}

int32_t Lit(const ZAlphaMask& m) {
  int32_t n = 0;
  for (int32_t y = 0; y < m.Height(); ++y)
    for (int32_t x = 0; x < m.Width(); ++x) n += m.Value(x, y) != 0 ? 1 : 0;
  return n;
}

TEST(ZAlphaMaskLine, AZeroLengthLineIsOneSplatAndOutsideDrawsNothing) {
  ZAlphaMask m;
  Empty(m);
  // The fractions 0.5 and 0.25 spread the point over four pixels: 96 in both pixels of row 6 and
  // 31 in both of row 7. The sum is 254, not 255, because the shifts round down.
  m.DrawLine(ZPointF{4.5, 6.25}, ZPointF{4.5, 6.25}, 255);
  // fx = 127, fy = 63: four weights of the bilinear splat.
  EXPECT_EQ(m.Value(4, 6), ((256 * ((129 * 192) >> 8)) >> 8));
  EXPECT_EQ(m.Value(5, 6), ((256 * ((128 * 192) >> 8)) >> 8));
  EXPECT_EQ(m.Value(4, 7), ((256 * ((129 * 63) >> 8)) >> 8));
  EXPECT_EQ(m.Value(5, 7), ((256 * ((128 * 63) >> 8)) >> 8));
  EXPECT_EQ(Lit(m), 4);
  ZAlphaMask outside;
  Empty(outside);
  // Both ends are negative, so a line clamped to the border instead of clipped would light edge
  // pixels.
  outside.DrawLine(ZPointF{-10, -3}, ZPointF{-2, -8}, 255);
  EXPECT_EQ(Lit(outside), 0);
}

TEST(ZAlphaMaskLine, AVerticalLineIsTheSameBothWaysAndRepeatsSaturate) {
  ZAlphaMask down, up;
  Empty(down);
  Empty(up);
  down.DrawLine(ZPointF{7.3, 2.2}, ZPointF{7.3, 12.9}, 200);
  up.DrawLine(ZPointF{7.3, 12.9}, ZPointF{7.3, 2.2}, 200);
  EXPECT_EQ(Dump(down), Dump(up));
  // Two empty masks would also compare equal, so this makes sure that something was drawn.
  EXPECT_GT(Lit(down), 10);
  ZAlphaMask twice;
  Empty(twice);
  twice.DrawLine(ZPointF{1, 1}, ZPointF{14, 9}, 255);
  const std::string once = Dump(twice);
  twice.DrawLine(ZPointF{1, 1}, ZPointF{14, 9}, 255);
  int32_t grew = 0;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      EXPECT_GE(twice.Value(x, y), 0);
      grew += twice.Value(x, y) > 127 ? 1 : 0;
    }
  EXPECT_NE(Dump(twice), once);
  // A second full value of 255 in a byte that wrapped would leave 510 - 256 = 254.
  EXPECT_EQ(twice.Value(1, 1), 255) << "saturated, not wrapped";
  EXPECT_GT(grew, 10);
}

TEST(ZAlphaMaskDisc, RadiusTwoCoversRowsOfThreeFiveFiveFiveThree) {
  ZAlphaMask m;
  Empty(m, 9, 9);
  m.FillCircle(ZPoint{4, 4}, 2, 255);
  const int32_t widths[] = {3, 5, 5, 5, 3};
  for (int32_t row = 0; row < 5; ++row) {
    int32_t n = 0;
    // The disc is centred on row 4 with radius 2, so its first row is 2.
    for (int32_t x = 0; x < 9; ++x) n += m.Value(x, row + 2) != 0 ? 1 : 0;
    EXPECT_EQ(n, widths[row]) << "row " << row;
  }
  for (int32_t y = 2; y <= 6; ++y)
    for (int32_t x = 2; x <= 6; ++x) {
      const int32_t d2 = (x - 4) * (x - 4) + (y - 4) * (y - 4);
      // The corners are covered by the widths above: a lit corner would make the first or last row
      // wider than 3.
      if (d2 == 8) continue;  // the corners stay empty
      // The eight pixels next to the corners, such as (3, 2) with 1 + 4 = 5, are partly covered;
      // those nearer the centre are full.
      EXPECT_EQ(m.Value(x, y), d2 == 5 ? 195 : 255) << x << "," << y;
    }
}

TEST(ZCurvatureIcons, SawDropsInOneColumnAndTheSmoothTypesAgree) {
  ZAlphaMask saw, smooth1, smooth2;
  DrawCurvatureIcon(saw, 10);
  DrawCurvatureIcon(smooth1, 6);
  DrawCurvatureIcon(smooth2, 7);
  EXPECT_EQ(Dump(smooth1), Dump(smooth2));
  // Where the fraction wraps the pen falls from near the top to the
  // bottom line between two neighbouring columns.
  const auto topmost = [&](int32_t x) {
    // An empty column gives 48, which fails the upper bound of 7 below.
    for (int32_t y = 0; y < 48; ++y)
      if (saw.Value(x, y) > 127) return y;
    return 48;
  };
  const auto lowest = [&](int32_t x) {
    for (int32_t y = 47; y >= 0; --y)
      if (saw.Value(x, y) > 127) return y;
    return -1;
  };
  for (const int32_t x : {16, 30}) {
    EXPECT_LE(topmost(x), 7) << x;
    EXPECT_GE(lowest(x + 1), 44) << x + 1;
    // One column earlier the ramp is still on its way up, nowhere near
    // the bottom line.
    EXPECT_LT(lowest(x - 1), 40) << x - 1;
  }
  EXPECT_EQ(saw.Width(), 48);
  EXPECT_EQ(saw.Height(), 48);
  ZAlphaMask none;
  // Types run from 0 to 12, so 13 is the first invalid one and must leave no lit pixel.
  DrawCurvatureIcon(none, 13);
  EXPECT_EQ(Lit(none), 0);
}

// All 13 side by side, coverage as grey, compared with no tolerance.
TEST(ZCurvatureIcons, All13MatchTheirGoldenExactly) {
  ZBitmap sheet(kCurvatureTypeCount * kCurvatureIconSize, kCurvatureIconSize);
  for (int32_t type = 0; type < kCurvatureTypeCount; ++type) {
    ZAlphaMask icon;
    DrawCurvatureIcon(icon, type);
    for (int32_t y = 0; y < kCurvatureIconSize; ++y)
      for (int32_t x = 0; x < kCurvatureIconSize; ++x) {
        const uint32_t v = icon.Value(x, y);
        // The coverage goes into all three colour channels under full alpha: 0x80 becomes
        // 0xFF808080.
        sheet.SetPixel(type * kCurvatureIconSize + x, y, 0xFF000000u | v << 16 | v << 8 | v);
      }
  }
  testsupport::ExpectMatchesGolden(sheet, SOLMERION_GOLDEN_DIR, "editor-curvature-icons.png", 0);
}

}  // namespace
}  // namespace curvature_icons_test
