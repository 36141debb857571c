// RotatedBlt on the software drawer: every draw mode held to the model
// (ZScaledBlitModel.h) bit for bit over random cases and angles, and the
// turn's fixed points by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZScaledBlitModel.h"
#include "tests/support/ZTestImage.h"

namespace ZRotatedBltTest {

using ZScaledBlitModel::Case;

constexpr uint32_t kBackground = 0xFF102030u;
constexpr float kPi = 3.14159265f;

TEST(ZRotatedBltTest, EveryModeEqualsTheModelOnRandomCases) {
  const std::vector<Case> cases = ZScaledBlitModel::RandomCases(76, 300);
  ZBitmap before(ZScaledBlitModel::kTargetWidth, ZScaledBlitModel::kTargetHeight);
  testsupport::FillPatterned(before, 34, false);
  // Counts the cases in which at least one mode changed a pixel. Without it the test could pass on
  // cases that draw nothing, where the drawer and the model agree trivially.
  int64_t drawnCases = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const ZBitmap source = ZScaledBlitModel::SourceOf(c, static_cast<uint32_t>(i));
    // Narrowed to float once, so the drawer and the model receive exactly the same angle and a
    // bitwise comparison is fair.
    const auto angle = static_cast<float>(c.angle1);
    bool drew = false;
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      // Fresh copies for each mode keep one mode's result from becoming the next one's background.
      ZBitmap actual(before), expected(before);
      actual.SetClipRect(c.clip);
      expected.SetClipRect(c.clip);
      ZDrawerToZBitmap(&actual).RotatedBlt(c.dst, &source, c.sourceRect, angle, c.alpha,
                                           static_cast<ZDrawMode>(mode));
      ZScaledBlitModel::RotatedBlt(expected, c.dst, source, c.sourceRect, angle, c.alpha, mode);
      ASSERT_TRUE(testsupport::SamePixels(actual, expected)) << "case " << i << " mode " << kDrawModeNames[mode];
      drew = drew || !testsupport::SamePixels(actual, before);
    }
    // The bool adds 0 or 1, so a case counts once however many modes drew in it.
    drawnCases += drew;
  }
  // A turned picture whose source rectangle lies mostly outside the bitmap,
  // under a thin strip of clip, often covers no visible pixel.
  EXPECT_GT(drawnCases, 50);
}

// Rows wider than one run of the row sampler, and a destination corner
// so far off that the sampler's 32-bit offsets do not reach it (the
// per-pixel road): each mode still lands on the model's pixels.
TEST(ZRotatedBltTest, WideRowsAndFarCornersEqualTheModel) {
  ZBitmap source(40, 30);
  testsupport::FillPatterned(source, 57, false);
  struct Wide {
    const char* what;
    ZRect dst;
    ZRect sourceRect;
    float angle;
  };
  // The first destination is 721 pixels wide and overhangs the 620-pixel target on both sides. The
  // second is 515 wide and fits within its width. The third starts 1.5 billion pixels to the left,
  // with an angle small enough that the picture still reaches the target.
  const Wide turns[] = {
      {"three runs", {-20, -5, 700, 60}, {0, 0, 39, 29}, 0.4f},
      {"a run's last step partly past the row", {3, 0, 517, 41}, {2, 1, 37, 28}, -1.1f},
      {"a corner beyond 32-bit offsets", {-1500000000, 0, 600, 50}, {0, 0, 39, 29}, 0.000001f},
  };
  for (const Wide& t : turns)
    for (const int32_t mode : {kDrawAlphaBlend, kDrawCopy, kDrawScreen, kDrawOverlay}) {
      ZBitmap before(620, 48);
      testsupport::FillPatterned(before, 58, false);
      ZBitmap actual(before), expected(before);
      ZDrawerToZBitmap(&actual).RotatedBlt(t.dst, &source, t.sourceRect, t.angle, 200,
                                           static_cast<ZDrawMode>(mode));
      ZScaledBlitModel::RotatedBlt(expected, t.dst, source, t.sourceRect, t.angle, 200, mode);
      EXPECT_TRUE(testsupport::SamePixels(actual, expected)) << t.what << ", mode " << kDrawModeNames[mode];
      // Equality with the model would also hold if both drew nothing, so each turn must visibly
      // change the target as well.
      EXPECT_FALSE(testsupport::SamePixels(actual, before)) << t.what << ", mode " << kDrawModeNames[mode];
    }
}

// Draws one turn on a fresh 12 x 12 target filled with kBackground and returns it. Tests can then
// recognise an untouched pixel by that colour, provided the source does not produce it.
ZBitmap Turned(const ZBitmap& source, ZRect dst, ZRect sourceRect, float angle, int32_t mode = kDrawCopy,
               uint8_t alpha = 255) {
  ZBitmap target(12, 12);
  target.Fill(ZColor(kBackground));
  ZDrawerToZBitmap(&target).RotatedBlt(dst, &source, sourceRect, angle, alpha, static_cast<ZDrawMode>(mode));
  return target;
}

TEST(ZRotatedBltTest, AngleZeroAtEqualSizesReproducesTheSource) {
  ZBitmap source(9, 7);
  testsupport::FillPatterned(source, 51, false);  // Copy at 255 keeps every alpha
  // Both rectangles include their edges and measure 7 x 5, so there is no scaling.
  const ZBitmap target = Turned(source, {2, 3, 8, 7}, {1, 2, 7, 6}, 0.0f);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const bool inside = x >= 2 && x <= 8 && y >= 3 && y <= 7;
      // Destination (2, 3) shows source (1, 2), hence the shift by one on both axes. At the far
      // corner, (8, 7) shows (7, 6).
      ASSERT_EQ(target.Pixel(x, y), inside ? source.Pixel(x - 1, y - 1) : kBackground) << x << "," << y;
    }
}

TEST(ZRotatedBltTest, AQuarterTurnShowsTheLowerHalfOnTheRight) {
  // Rows 0 to 3 red, 4 green, 5 to 8 blue.
  ZBitmap source(9, 9);
  // Row 4 is the middle of the nine, so it passes through the turn's centre and must come out as
  // column 4.
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) source.SetPixel(x, y, y < 4 ? 0xFFFF0000u : (y == 4 ? 0xFF00FF00u : 0xFF0000FFu));
  const ZBitmap target = Turned(source, {0, 0, 8, 8}, {0, 0, 8, 8}, kPi / 2.0f);
  // The outermost rows and columns, 0 and 8, are left out of the comparison. Inside them the
  // source's top rows appear on the left, so a positive angle turns the picture anticlockwise on
  // the screen, where y grows downwards.
  for (int32_t y = 1; y < 8; ++y)
    for (int32_t x = 1; x < 8; ++x) {
      const uint32_t want = x < 4 ? 0xFFFF0000u : (x == 4 ? 0xFF00FF00u : 0xFF0000FFu);
      ASSERT_EQ(target.Pixel(x, y), want) << x << "," << y;
    }
}

TEST(ZRotatedBltTest, AtFortyFiveDegreesTheFramesCornersKeepTheirContent) {
  ZBitmap source(11, 11);
  testsupport::FillPatterned(source, 52, true);
  const ZBitmap target = Turned(source, {0, 0, 10, 10}, {0, 0, 10, 10}, kPi / 4.0f);
  // Turned by 45 degrees, the square of half-width 5 covers the points whose horizontal and
  // vertical distances from (5, 5) add up to at most about 7.07. A corner has 5 + 5 = 10 and (1,
  // 0) has 4 + 5 = 9, so both stay background.
  for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {1, 0}})
    EXPECT_EQ(target.Pixel(x, y), kBackground) << x << "," << y;
  // The centre stays put; the middle of each edge is covered.
  EXPECT_EQ(target.Pixel(5, 5), source.Pixel(5, 5));
  // The middle of an edge has a distance sum of 5 + 0 = 5, well inside 7.07.
  for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{5, 0}, {0, 5}, {10, 5}, {5, 10}})
    EXPECT_NE(target.Pixel(x, y), kBackground) << x << "," << y;
}

TEST(ZRotatedBltTest, ClippingDoesNotMoveThePicture) {
  ZBitmap source(13, 9);
  testsupport::FillPatterned(source, 53, false);
  ZBitmap before(30, 30);
  testsupport::FillPatterned(before, 54, false);
  // The turn is about the centre of this whole rectangle, not of the part left after clipping. A
  // centre taken from the clipped part would shift the picture, and the comparison below would
  // catch it.
  const ZRect dst{-4, 2, 21, 27};
  const ZRect clip{3, 5, 16, 29};
  for (const int32_t mode : {kDrawCopy, kDrawAlphaBlend, kDrawScreen, kDrawCopyV}) {
    ZBitmap whole(before), clipped(before);
    clipped.SetClipRect(clip);
    ZDrawerToZBitmap(&whole).RotatedBlt(dst, &source, {1, 0, 12, 8}, 0.7f, 222, static_cast<ZDrawMode>(mode));
    ZDrawerToZBitmap(&clipped).RotatedBlt(dst, &source, {1, 0, 12, 8}, 0.7f, 222, static_cast<ZDrawMode>(mode));
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 30; ++x) {
        const bool inside = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
        // Inside the clip the two drawings must agree exactly; outside it the clipped bitmap must
        // still hold the original pattern.
        ASSERT_EQ(clipped.Pixel(x, y), inside ? whole.Pixel(x, y) : before.Pixel(x, y))
            << kDrawModeNames[mode] << " at " << x << "," << y;
      }
  }
}

// Copy is the bitmap's own rotation kernel, and AlphaBlend of an opaque
// source at full alpha draws exactly the pixels Copy draws: the same where
// the sample stays opaque, and mixed where the bilinear read between two
// opaque pixels gives alpha 254.
TEST(ZRotatedBltTest, CopyIsTheRotationKernelAndOpaqueAlphaBlendMatchesIt) {
  ZBitmap source(10, 8);
  testsupport::FillPatterned(source, 55, true);
  struct Turn {
    ZRect dst;
    float angle;
  };
  // Angle 0 at the source's size reads whole pixels only.
  for (const auto& [dst, angle] : {Turn{{1, 2, 10, 9}, 0.0f}, Turn{{-1, 1, 10, 11}, 0.3f},
                                   Turn{{-1, 1, 10, 11}, -2.0f}, Turn{{0, -2, 11, 9}, 9.5f}}) {
    ZBitmap kernel(12, 12);
    kernel.Fill(ZColor(kBackground));
    // The kernel gets its own copy of the rectangle, so dst is unchanged for the two Turned calls
    // that follow.
    ZRect clipped = dst;
    const ZColor carrier(0xFFFFFFFFu);
    // The four floats are the source's inclusive edges, 0 to 9 and 0 to 7 for a 10 x 8 bitmap,
    // matching the {0, 0, 9, 7} given to Turned. The carrier's alpha of 255 matches Turned's
    // default.
    kernel.RotatedBltCopy(clipped, source, 0.0f, 0.0f, 9.0f, 7.0f, angle, &carrier);
    EXPECT_TRUE(testsupport::SamePixels(Turned(source, dst, {0, 0, 9, 7}, angle), kernel)) << angle;
    const ZBitmap blended = Turned(source, dst, {0, 0, 9, 7}, angle, kDrawAlphaBlend);
    int32_t opaque = 0;  // pixels whose sample stayed opaque
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        const uint32_t copied = kernel.Pixel(x, y);
        // Both modes must touch the same set of pixels. The background colour stands for "not
        // drawn", so a sample of exactly that colour would be taken for an untouched pixel.
        ASSERT_EQ(blended.Pixel(x, y) == kBackground, copied == kBackground) << angle << " at " << x << "," << y;
        if (copied == kBackground) continue;
        // Alpha 255 copies the sample's colour; the target's alpha (255) stays.
        if (copied >> 24 == 255) {
          ++opaque;
          ASSERT_EQ(blended.Pixel(x, y), copied) << angle << " at " << x << "," << y;
        }
        // This also covers the samples whose alpha fell to 254: their colours are mixed, but the
        // target stays opaque.
        ASSERT_EQ(blended.Pixel(x, y) >> 24, 255u);
      }
    if (angle == 0.0f) {
      // The destination {1, 2, 10, 9} is 10 x 8 and lies wholly on the target, so all 80 samples
      // are read whole and stay opaque. The count also shows that the exact comparison above
      // really ran.
      EXPECT_EQ(opaque, 80);
    }
  }
}

TEST(ZRotatedBltTest, BadInputDrawsNothing) {
  ZBitmap source(6, 6);
  testsupport::FillPatterned(source, 56, true);
  const ZBitmap empty;
  const float inf = std::numeric_limits<float>::infinity();
  struct Call {
    const char* what;
    ZRect dst;
    // A pointer, so that an entry can name either the patterned bitmap or the empty one.
    const ZBitmap* source;
    ZRect sourceRect;
    float angle;
    int32_t mode;
    uint8_t alpha;
  };
  // Edges are inclusive, so {3, 0, 3, 9} is one pixel wide, and {6, 6, 9, 9} begins just past the
  // last pixel (5, 5) of the 6 x 6 source. kDrawModeCount is the first number after the valid
  // modes.
  const Call calls[] = {
      {"one pixel wide", {3, 0, 3, 9}, &source, {0, 0, 5, 5}, 0.0f, kDrawCopy, 255},
      {"one pixel high", {0, 4, 9, 4}, &source, {0, 0, 5, 5}, 0.5f, kDrawScreen, 255},
      {"angle not a number", {0, 0, 9, 9}, &source, {0, 0, 5, 5}, std::nanf(""), kDrawCopy, 255},
      {"infinite angle", {0, 0, 9, 9}, &source, {0, 0, 5, 5}, inf, kDrawAlphaBlend, 255},
      {"inverted source", {0, 0, 9, 9}, &source, {5, 0, 0, 5}, 0.0f, kDrawCopy, 255},
      {"source outside the bitmap", {0, 0, 9, 9}, &source, {6, 6, 9, 9}, 0.2f, kDrawCopy, 255},
      {"empty source", {0, 0, 9, 9}, &empty, {0, 0, 5, 5}, 0.0f, kDrawCopy, 255},
      {"mode None", {0, 0, 9, 9}, &source, {0, 0, 5, 5}, 0.0f, kDrawNone, 255},
      {"mode 27", {0, 0, 9, 9}, &source, {0, 0, 5, 5}, 0.0f, kDrawModeCount, 255},
      {"AlphaBlend at alpha 0", {0, 0, 9, 9}, &source, {0, 0, 5, 5}, 1.0f, kDrawAlphaBlend, 0},
  };
  for (const Call& c : calls) {
    ZBitmap target(12, 12);
    target.Fill(ZColor(kBackground));
    ZDrawerToZBitmap(&target).RotatedBlt(c.dst, c.source, c.sourceRect, c.angle, c.alpha,
                                         static_cast<ZDrawMode>(c.mode));
    // All 144 pixels of the 12 x 12 target are checked, so a stray write outside the destination
    // rectangle fails too.
    for (int32_t i = 0; i < 144; ++i) ASSERT_EQ(target.Pixels()[i], kBackground) << c.what;
  }
}

}  // namespace ZRotatedBltTest
