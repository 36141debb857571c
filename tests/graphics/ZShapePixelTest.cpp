// The pixel step the anti-aliased shapes share: the colour's alpha and the
// coverage made one weight, Copy's direct store, and the fast square root.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "graphics/ZFastSqrt.h"
#include "graphics/ZShapePixel.h"

namespace ZShapePixelTest {

// Fixing the mode as a template argument gives every instance the same function type, so the case
// table can hold the modes as plain pointers.
template <int32_t M>
uint32_t PlotIn(uint32_t d, uint32_t colour, uint32_t coverage) {
  return zshape::Plot<M>(d, ZColor(colour), coverage);
}

TEST(ZShapePixelTest, AlphaAndCoverageMakeOneWeight) {
  constexpr uint32_t d = 0x80102030u;
  struct Case {
    const char* name;
    uint32_t (*plot)(uint32_t, uint32_t, uint32_t);
    uint32_t colour, coverage, expected;
  };
  // At weight 128 the first channel is (16 * 127 + 192 * 128) >> 8 = 103. The same formula at 255
  // would give 191, yet the opaque row expects exactly 192, so full weight has to keep the
  // colour's channels unscaled.
  const Case cases[] = {
      {"AlphaBlend, alpha 0, full coverage", PlotIn<kDrawAlphaBlend>, 0x00FFFFFFu, 255, d},
      {"AlphaBlend, alpha 0, half coverage", PlotIn<kDrawAlphaBlend>, 0x00FFFFFFu, 128, d},
      {"Screen, alpha 0", PlotIn<kDrawScreen>, 0x00FFFFFFu, 255, d},
      {"CopyV, alpha 0", PlotIn<kDrawCopyV>, 0x00FFFFFFu, 255, d},
      {"AlphaBlend opaque at 255: the colour's channels, the pixel's alpha", PlotIn<kDrawAlphaBlend>, 0xFFC0D0E0u, 255,
       0x80C0D0E0u},
      // W = 128: (d * 127 + c * 128) >> 8 a channel.
      {"AlphaBlend opaque at 128", PlotIn<kDrawAlphaBlend>, 0xFFC0D0E0u, 128,
       0x80000000u | ((0x10 * 127 + 0xC0 * 128) >> 8) << 16 | ((0x20 * 127 + 0xD0 * 128) >> 8) << 8 |
           ((0x30 * 127 + 0xE0 * 128) >> 8)},
      {"only the coverage's low byte counts", PlotIn<kDrawAlphaBlend>, 0xFFC0D0E0u, 256 + 128,
       PlotIn<kDrawAlphaBlend>(d, 0xFFC0D0E0u, 128)},
      {"Copy at 255 stores the word, alpha included", PlotIn<kDrawCopy>, 0xC8112233u, 255, 0xC8112233u},
      {"Copy at 128 with alpha 255", PlotIn<kDrawCopy>, 0xFF112233u, 128, 0x80112233u},
      {"Copy at 0 stores alpha 0", PlotIn<kDrawCopy>, 0xFF112233u, 0, 0x00112233u},
  };
  for (const Case& c : cases) EXPECT_EQ(c.plot(d, c.colour, c.coverage), c.expected) << c.name;
}

TEST(ZShapePixelTest, FastSquareRootIsCloseToTheTrueOne) {
  // Growing by a factor covers sixty decades in about 440 steps, and the tolerance scales with the
  // root, so tiny and huge inputs are held to the same relative error.
  for (float x = 1e-30f; x < 1e30f; x *= 1.37f) {
    const double exact = std::sqrt(static_cast<double>(x));
    EXPECT_NEAR(ZFastSqrt(x), exact, exact * 1e-6) << x;
  }
  // Zeros and subnormals of either sign, up to the largest subnormal, must give zero; the smallest
  // normal float, tested next, must not.
  for (const float small : {0.0f, -0.0f, 1e-39f, -1e-39f, 1.1754942e-38f}) EXPECT_EQ(ZFastSqrt(small), 0.0f) << small;
  EXPECT_GT(ZFastSqrt(1.17549435e-38f), 0.0f);
  EXPECT_TRUE(std::isnan(ZFastSqrt(-4.0f)));
  // Perfect squares of the radii the circles meet come out within a unit
  // of the last place.
  for (int r = 1; r <= 2000; ++r) {
    // 2000 * 2000 = 4000000 is below 2^24, so each square is exact in a float and the error
    // measured is the root's alone.
    const float v = static_cast<float>(r) * static_cast<float>(r);
    EXPECT_NEAR(ZFastSqrt(v), static_cast<float>(r), r * 2.4e-7f) << r;
  }
}

}  // namespace ZShapePixelTest
