#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/ZBitmap.h"
#include "tests/support/ZTestImage.h"

namespace bitmap_sampling_test {

namespace {

const ZColor kOpaque(0xFF000000u);

TEST(ZBitmapSamplingTest, BilinearReadRoundsItsWeightsToEvenAndEndsOnTheLastColumn) {
  ZBitmap pair(2, 1);
  pair.SetPixel(0, 0, 0xFF000000u);
  pair.SetPixel(1, 0, 0xFFFFFFFFu);
  ZColor c;
  pair.GetPixelBilinear(c, 0.5f, 0.0f);  // weight round(127.5) = 128
  EXPECT_EQ(c.Word(), 0xFE7F7F7Fu);      // colour 127, alpha 254

  ZBitmap image(7, 5);
  testsupport::FillPatterned(image, 2, false);
  for (int32_t y = 0; y < 5; ++y) {
    image.GetPixelBilinear(c, 6.0f, static_cast<float>(y));
    EXPECT_EQ(c.Word(), image.Pixel(6, y)) << y;
    image.GetPixelBilinear(c, 3.0f, static_cast<float>(y));
    EXPECT_EQ(c.Word(), image.Pixel(3, y)) << y;
  }
  image.GetPixelBilinear(c, 6.0f, 4.0f);
  EXPECT_EQ(c.Word(), image.Pixel(6, 4));

  // One pixel wide or high: the other direction alone is mixed.
  ZBitmap column(1, 2);
  column.SetPixel(0, 0, 0xFF000000u);
  column.SetPixel(0, 1, 0xFF0000FFu);
  column.GetPixelBilinear(c, 0.0f, 0.25f);  // weight round(63.75) = 64
  EXPECT_EQ(c.Word(), 0xFE00003Fu);         // blue (255 x 64) >> 8, alpha 254
}

TEST(ZBitmapSamplingTest, BicubicReadAtWholePositionsIsThePixel) {
  ZBitmap image(6, 5);
  testsupport::FillPatterned(image, 4, false);
  ZColor c;
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      image.GetPixelBicubic(c, static_cast<float>(x), static_cast<float>(y));
      EXPECT_EQ(c.Word(), image.Pixel(x, y)) << x << "," << y;
    }
  // Between two flat halves the curve stays within 0..255 (clamped).
  ZBitmap step(4, 1);
  for (int32_t x = 0; x < 4; ++x) step.SetPixel(x, 0, x < 2 ? 0xFF000000u : 0xFFFFFFFFu);
  step.GetPixelBicubic(c, 1.5f, 0.0f);
  EXPECT_EQ(c.Red(), 127);  // Catmull-Rom midpoint of 0, 0, 255, 255
  EXPECT_EQ(c.Alpha(), 255);
}

TEST(ZBitmapSamplingTest, HalveFromWeightsColoursByAlpha) {
  struct Case {
    uint32_t p[4];
    uint32_t expected;
  };
  const Case cases[] = {
      {{0xFFFFFFFFu, 0x00000000u, 0x00000000u, 0x00000000u}, 0x3FFFFFFFu},  // alpha 255 >> 2
      {{0x00123456u, 0x00ABCDEFu, 0x00FFFFFFu, 0x00000000u}, 0x00123456u},  // the top-left colour
      {{0xFF0000FFu, 0xFF000003u, 0xFF00FF00u, 0xFFFF0000u}, 0xFF3F3F40u},  // opaque: sums >> 2
      {{0xC8FF0000u, 0x640000FFu, 0x00FFFFFFu, 0x00FFFFFFu}, 0x4BAA0055u},  // 255 x 200 / 300, alpha 75
  };
  for (const Case& c : cases) {
    ZBitmap block(2, 2);
    std::memcpy(block.Pixels(), c.p, sizeof(c.p));
    ZBitmap half;
    half.HalveFrom(block);
    ASSERT_EQ(half.Width(), 1);
    EXPECT_EQ(half.Pixel(0, 0), c.expected) << std::hex << c.expected;
  }

  // Odd last rows and columns are dropped; one pixel wide gives nothing.
  ZBitmap odd(5, 3);
  ZBitmap half;
  half.HalveFrom(odd);
  EXPECT_EQ(half.Width(), 2);
  EXPECT_EQ(half.Height(), 1);
  half.HalveFrom(ZBitmap(1, 8));
  EXPECT_TRUE(half.IsEmpty());

  ZBitmap indexed;
  indexed.SetSizePalette(4, 2);
  for (int32_t i = 0; i < 256; ++i) indexed.Palette()[i] = static_cast<uint32_t>(i) * 0x01010101u;
  for (int32_t i = 0; i < 8; ++i) indexed.Indices()[i] = static_cast<uint8_t>(i + 1);
  half.HalveFrom(indexed);
  ASSERT_TRUE(half.IsPaletteMode());
  EXPECT_EQ(half.Indices()[0], 1);  // (0, 0)
  EXPECT_EQ(half.Indices()[1], 3);  // (2, 0)
  EXPECT_EQ(half.Palette()[9], 0x09090909u);
}

// Wide rows take the opaque pairs together; each output pixel must still be
// its own 2 x 2 block's result.
TEST(ZBitmapSamplingTest, HalvingAWidePictureHalvesEachBlockOnItsOwn) {
  ZBitmap source(38, 6);
  testsupport::FillPatterned(source, 14, true);
  for (int32_t x = 0; x < 38; x += 7) source.SetPixel(x, 3, source.Pixel(x, 3) & 0x7FFFFFFFu);
  source.SetPixel(37, 5, 0x00FFFFFFu);
  ZBitmap half;
  half.HalveFrom(source);
  ASSERT_EQ(half.Width(), 19);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 19; ++x) {
      ZBitmap block(2, 2);
      for (int32_t k = 0; k < 4; ++k) block.SetPixel(k & 1, k >> 1, source.Pixel(2 * x + (k & 1), 2 * y + (k >> 1)));
      ZBitmap alone;
      alone.HalveFrom(block);
      ASSERT_EQ(half.Pixel(x, y), alone.Pixel(0, 0)) << x << "," << y;
    }
}

// The stretch works its column weights out once; each pixel must still be
// the bilinear read at its own source position.
TEST(ZBitmapSamplingTest, TheBilinearStretchIsTheBilinearReadAtEachPosition) {
  ZBitmap source(23, 17);
  testsupport::FillPatterned(source, 15, false);
  for (const uint32_t alpha : {255u, 0x90u}) {
    ZBitmap target(40, 31);
    ZRect all{0, 0, 39, 30};
    const ZColor colour(alpha << 24);
    const float left = 0.25f, top = 1.5f, right = 21.75f, bottom = 16.0f;
    target.StretchBltCopy(all, source, left, top, right, bottom, &colour, ZBitmap::kBilinear);
    const float dx = (right - left) / 39.0f;
    const float dy = (bottom - top) / 30.0f;
    for (int32_t y = 0; y < 31; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        ZColor c;
        source.GetPixelBilinear(c, left + static_cast<float>(x) * dx, top + static_cast<float>(y) * dy);
        const uint32_t expected = (c.Word() & 0x00FFFFFFu) | (((c.Alpha() + 1u) * alpha) >> 8) << 24;
        ASSERT_EQ(target.Pixel(x, y), expected) << alpha << " at " << x << "," << y;
      }
  }
}

// The stretch mixes each source row along x once and keeps it for the
// rows that follow, four samples a step and the band's columns at a time
// (bicubic: each source row filtered across once, four kept): across
// shrinks, enlargements, whole-row and fractional offsets, widths that end
// inside a step and bands past the first, every pixel drawn must still be
// the read at its own position (nearest: the nearest pixel), and
// the pixels past the source's last position stay.
TEST(ZBitmapSamplingTest, TheStretchIsThePerPixelReadOverATableOfSizesAndOffsets) {
  struct Case {
    int32_t sourceWidth, sourceHeight, width, height;
    float left, top, right, bottom;
  };
  const Case cases[] = {
      {2, 2, 1, 1, 0.0f, 0.0f, 1.0f, 1.0f},             // one pixel
      {2, 2, 7, 5, 0.0f, 0.0f, 1.0f, 1.0f},             // enlarged past the last column
      {3, 9, 2, 3, 0.5f, 0.25f, 2.0f, 8.0f},            // shrunk, ends inside the first step
      {17, 11, 13, 29, 0.125f, 3.0f, 16.0f, 7.0f},      // rows taken again and again
      {17, 11, 5, 6, 0.0f, 0.0f, 16.0f, 10.0f},         // every third row and column
      {40, 30, 41, 31, 0.0f, 0.0f, 40.0f, 30.0f},       // whole positions, one step past the last
      {300, 7, 1030, 9, 0.3f, 0.0f, 299.0f, 6.0f},      // two bands, the second ending mid-step
      {1500, 12, 1027, 8, 1.75f, 0.5f, 1499.0f, 10.5f}, // a band of 1024 and one of 3
      {64, 64, 19, 40, 0.0f, 63.0f, 63.0f, 63.0f},      // the last row alone
  };
  for (const Case& c : cases) {
    ZBitmap source(c.sourceWidth, c.sourceHeight);
    testsupport::FillPatterned(source, static_cast<uint32_t>(c.width + c.sourceWidth), false);
    for (const int32_t mode : {ZBitmap::kNearest, ZBitmap::kBilinear, ZBitmap::kBicubic}) {
      ZBitmap target(c.width, c.height);
      target.Fill(ZColor(0x5A5A5A5Au));
      ZRect all{0, 0, c.width - 1, c.height - 1};
      target.StretchBltCopy(all, source, c.left, c.top, c.right, c.bottom, &kOpaque, mode);
      const float dx = c.width > 1 ? (c.right - c.left) / static_cast<float>(c.width - 1) : 0.0f;
      const float dy = c.height > 1 ? (c.bottom - c.top) / static_cast<float>(c.height - 1) : 0.0f;
      for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x) {
          const float sx = c.left + static_cast<float>(x) * dx;
          const float sy = c.top + static_cast<float>(y) * dy;
          ZColor expected(0x5A5A5A5Au);
          if (x > all.right || y > all.bottom) {
          } else if (mode == ZBitmap::kBilinear) {
            source.GetPixelBilinear(expected, sx, sy);
          } else if (mode == ZBitmap::kBicubic) {
            source.GetPixelBicubic(expected, sx, sy);
          } else {
            const auto column = std::min(static_cast<int32_t>(std::nearbyint(sx)), c.sourceWidth - 1);
            const auto row = std::min(static_cast<int32_t>(std::nearbyint(sy)), c.sourceHeight - 1);
            expected = ZColor(source.Pixel(column, row));
          }
          ASSERT_EQ(target.Pixel(x, y), expected.Word())
              << c.sourceWidth << "x" << c.sourceHeight << " onto " << c.width << "x" << c.height << " mode "
              << mode << " at " << x << "," << y;
        }
    }
  }
}

TEST(ZBitmapSamplingTest, ResampleFromTakesItsShortcutsAndRaisesTheModeForEnlarging) {
  ZBitmap source(100, 60);
  testsupport::FillPatterned(source, 6, false);
  ZBitmap halved;
  halved.HalveFrom(source);
  ZBitmap resampled;
  resampled.ResampleFrom(source, 50, 30, ZBitmap::kBicubic);
  EXPECT_TRUE(testsupport::SamePixels(resampled, halved));

  ZBitmap small(10, 10);
  testsupport::FillPatterned(small, 8, false);
  ZBitmap nearest;
  nearest.ResampleFrom(small, 20, 20, ZBitmap::kNearest);
  ZBitmap bilinear;
  bilinear.ResampleFrom(small, 20, 20, ZBitmap::kBilinear);
  EXPECT_TRUE(testsupport::SamePixels(nearest, bilinear));
  // The corners are the source's corners.
  EXPECT_EQ(bilinear.Pixel(19, 19), small.Pixel(9, 9));
  EXPECT_EQ(bilinear.Pixel(0, 0), small.Pixel(0, 0));

  ZBitmap same;
  same.ResampleFrom(small, 10, 10, ZBitmap::kBicubic);
  EXPECT_TRUE(testsupport::SamePixels(same, small));

  ZBitmap indexed;
  indexed.SetSizePalette(3, 3);
  for (int32_t i = 0; i < 256; ++i) indexed.Palette()[i] = 0xFF000000u | static_cast<uint32_t>(i);
  for (int32_t i = 0; i < 9; ++i) indexed.Indices()[i] = static_cast<uint8_t>(i * 20);
  ZBitmap exact;
  exact.ResampleFrom(indexed, 3, 3, ZBitmap::kBilinear);
  ASSERT_TRUE(exact.IsPaletteMode());
  EXPECT_EQ(std::memcmp(exact.Indices(), indexed.Indices(), 9), 0);
  ZBitmap grown;
  grown.ResampleFrom(indexed, 5, 5, ZBitmap::kNearest);  // resolved on the way
  ASSERT_FALSE(grown.IsPaletteMode());
  EXPECT_EQ(grown.Pixel(4, 4), 0xFF000000u | 160u);

  ZBitmap kept(4, 4);
  kept.ClearChanged();
  kept.Resize(4, 4, ZBitmap::kBilinear);
  EXPECT_FALSE(kept.IsChanged());
  kept.Resize(2, 2, ZBitmap::kBilinear);
  EXPECT_EQ(kept.Width(), 2);
  EXPECT_TRUE(kept.IsChanged());
}

TEST(ZBitmapSamplingTest, AStretchClippedOnTheLeftDrawsWhatTheWholeStretchDraws) {
  ZBitmap source(10, 10);
  testsupport::FillPatterned(source, 12, false);
  for (const int32_t mode : {ZBitmap::kNearest, ZBitmap::kBilinear, ZBitmap::kBicubic}) {
    // Step 0.5 in both directions: 19 x 19 destination pixels for 10 x 10.
    ZBitmap whole(19, 19);
    ZRect all{0, 0, 18, 18};
    whole.StretchBltCopy(all, source, 0.0f, 0.0f, 9.0f, 9.0f, &kOpaque, mode);
    ASSERT_EQ(all, (ZRect{0, 0, 18, 18}));

    ZBitmap clipped(19, 19);
    clipped.Fill(ZColor(0x11223344u));
    clipped.SetClipRect({0, 0, 11, 13});
    ZRect shifted{-5, -3, 13, 15};  // the same stretch moved up and left
    clipped.StretchBltCopy(shifted, source, 0.0f, 0.0f, 9.0f, 9.0f, &kOpaque, mode);
    EXPECT_EQ(shifted, (ZRect{0, 0, 11, 13}));
    for (int32_t y = 0; y < 19; ++y)
      for (int32_t x = 0; x < 19; ++x) {
        const uint32_t expected = x <= 11 && y <= 13 ? whole.Pixel(x + 5, y + 3) : 0x11223344u;
        ASSERT_EQ(clipped.Pixel(x, y), expected) << "mode " << mode << " at " << x << "," << y;
      }
  }
}

TEST(ZBitmapSamplingTest, StretchScalesAlphaAndTakesAOnePixelSourceWhole) {
  ZBitmap dot(1, 1);
  dot.SetPixel(0, 0, 0xFF405060u);
  for (const int32_t mode : {0, 1, 2}) {
    ZBitmap target(5, 4);
    ZRect all{0, 0, 4, 3};
    target.StretchBltCopy(all, dot, 0.0f, 0.0f, 0.0f, 0.0f, &kOpaque, mode);
    for (int32_t i = 0; i < 20; ++i) ASSERT_EQ(target.Pixels()[i], 0xFF405060u) << mode;
  }
  // Alpha ((a + 1) x colour alpha) >> 8; another mode draws nothing.
  ZBitmap target(2, 1);
  ZRect all{0, 0, 1, 0};
  const ZColor half(0x80FFFFFFu);
  target.StretchBltCopy(all, dot, 0.0f, 0.0f, 0.0f, 0.0f, &half, 0);
  EXPECT_EQ(target.Pixel(1, 0), 0x80405060u);
  target.Fill(ZColor(0u));
  all = {0, 0, 1, 0};
  target.StretchBltCopy(all, dot, 0.0f, 0.0f, 0.0f, 0.0f, &kOpaque, 3);
  EXPECT_EQ(target.Pixel(0, 0), 0u);
}

// The rotation's source point, restated with the same reciprocal estimate.
float Reciprocal(float x) {
  const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
  return r * (2.0f - x * r);
}

// Offsets count from the destination's corner as passed: clipping must not
// move the picture.
TEST(ZBitmapSamplingTest, RotationSamplesTheTurnedSourceFromTheCornerAsPassed) {
  ZBitmap source(16, 12);
  testsupport::FillPatterned(source, 13, false);
  const float left = 1.0f, top = 2.0f, right = 14.0f, bottom = 10.0f;
  for (const float angle : {0.0f, 0.5f, 2.0f}) {
    ZBitmap target(30, 30);
    target.Fill(ZColor(0x01020304u));
    target.SetClipRect({3, 4, 29, 29});
    const ZRect passed{-2, 1, 20, 18};
    ZRect destination = passed;
    const ZColor colour(0xC0000000u);
    target.RotatedBltCopy(destination, source, left, top, right, bottom, angle, &colour);
    EXPECT_EQ(destination, (ZRect{3, 4, 20, 18}));

    const float sw = right - left, sh = bottom - top;
    const float iw = Reciprocal(static_cast<float>(passed.right - passed.left));
    const float ih = Reciprocal(static_cast<float>(passed.bottom - passed.top));
    int32_t drawn = 0;
    int32_t kept = 0;
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 30; ++x) {
        uint32_t expected = 0x01020304u;
        if (x >= 3 && x <= 20 && y >= 4 && y <= 18) {
          const float u = static_cast<float>(x - passed.left) * sw * iw - sw / 2.0f;
          const float v = static_cast<float>(y - passed.top) * sh * ih - sh / 2.0f;
          const float sx = (left + right) / 2.0f + u * std::cos(angle) - v * std::sin(angle);
          const float sy = (top + bottom) / 2.0f + u * std::sin(angle) + v * std::cos(angle);
          if (sx >= left && sx <= right && sy >= top && sy <= bottom) {
            ZColor c;
            source.GetPixelBilinear(c, sx, sy);
            expected = (c.Word() & 0x00FFFFFFu) | (((c.Alpha() + 1u) * 0xC0u) >> 8) << 24;
          }
        }
        ASSERT_EQ(target.Pixel(x, y), expected) << "angle " << angle << " at " << x << "," << y;
        (expected == 0x01020304u ? kept : drawn)++;
      }
    EXPECT_GT(drawn, 100);  // the case draws, and leaves pixels too
    EXPECT_GT(kept, 100);
  }
}

}  // namespace

}  // namespace bitmap_sampling_test
