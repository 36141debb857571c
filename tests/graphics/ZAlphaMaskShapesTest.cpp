// Anti-aliased discs and rounded rectangles drawn into coverage masks.
#include <gtest/gtest.h>

#include "graphics/ZAlphaMask.h"

namespace ZAlphaMaskShapesTest {

TEST(ZAlphaMaskShapes, DiscOfRadiusTwo) {
  ZAlphaMask mask;
  mask.SetSize(9, 9);
  mask.Fill(0);
  mask.FillCircle(ZPoint{4, 4}, 2, 255);
  // Touched pixels in each of rows 2 to 6, which is 21 in all: a 5 x 5 square without its four
  // corner pixels.
  const int rows[5] = {3, 5, 5, 5, 3};
  int at195 = 0;
  int at255 = 0;
  for (int32_t y = 0; y < 9; ++y) {
    int inRow = 0;
    for (int32_t x = 0; x < 9; ++x) {
      const int v = mask.Value(x, y);
      inRow += v > 0 ? 1 : 0;
      at195 += v == 195 ? 1 : 0;
      at255 += v == 255 ? 1 : 0;
      const int dx = x - 4;
      const int dy = y - 4;
      if (v == 195) {
        EXPECT_EQ(dx * dx + dy * dy, 5) << x << ", " << y;
      }
    }
    EXPECT_EQ(inRow, (y >= 2 && y <= 6) ? rows[y - 2] : 0) << "row " << y;
  }
  // The eight are the offsets (±1, ±2) and (±2, ±1), whose squared distance is 5; the other 21 - 8
  // = 13 pixels are full.
  EXPECT_EQ(at195, 8);
  EXPECT_EQ(at255, 13);
}

// Added, saturating; clipped by the mask's clip; nothing for a disc whose
// box misses it.
TEST(ZAlphaMaskShapes, DiscAddsSaturatesAndClips) {
  ZAlphaMask mask;
  mask.SetSize(8, 8);
  mask.Fill(200);
  // At the centre 200 + 100 = 300 must stop at 255 instead of wrapping to 44, and (7, 7) lies
  // beyond the radius and keeps its 200.
  mask.FillCircle(ZPoint{0, 0}, 3, 100);
  EXPECT_EQ(mask.Value(0, 0), 255);
  EXPECT_EQ(mask.Value(7, 7), 200);
  mask.Fill(0);
  // With radius 3 the first disc reaches only to column -7 and the second begins at row 17, so
  // neither box meets the 8 x 8 mask.
  mask.FillCircle(ZPoint{-10, 3}, 3, 255);
  mask.FillCircle(ZPoint{3, 20}, 3, 255);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(mask.Value(x, y), 0);
}

TEST(ZAlphaMaskShapes, RoundRectangleOverwritesWithRoundedCorners) {
  struct Case {
    int32_t size;
    int32_t radius;
    uint8_t firstRow[6];
  };
  const Case cases[] = {{4, 2, {149, 255, 255, 149}}, {6, 3, {44, 195, 255, 255, 195, 44}}};
  for (const Case& c : cases) {
    ZAlphaMask mask;
    mask.SetSize(c.size, c.size);
    // Old coverage that is not zero tells overwriting from adding: an added corner of the first
    // case would read 156, not 149.
    mask.Fill(7);
    mask.FillRoundRectangle(mask.Bounds(), c.radius, 255);
    for (int32_t x = 0; x < c.size; ++x) {
      EXPECT_EQ(mask.Value(x, 0), c.firstRow[x]) << c.radius << ": " << x;
      EXPECT_EQ(mask.Value(x, c.size - 1), c.firstRow[x]) << c.radius << ": " << x;
      EXPECT_EQ(mask.Value(0, x), c.firstRow[x]) << c.radius << ": " << x;
    }
    EXPECT_EQ(mask.Value(c.size / 2, c.size / 2), 255);
  }
  // Radius 1 in a 2 x 2 mask: the corners' centres coincide, all full.
  ZAlphaMask small;
  small.SetSize(2, 2);
  small.Fill(0);
  small.FillRoundRectangle(small.Bounds(), 1, 255);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(small.Coverage()[i], 255);
}

}  // namespace ZAlphaMaskShapesTest
