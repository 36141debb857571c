// StretchBlt on the software drawer: every draw mode held to the model
// (ZScaledBlitModel.h) bit for bit over random cases, and the mapping's
// fixed points worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZScaledBlitModel.h"
#include "tests/support/ZTestImage.h"

namespace ZStretchBltTest {

using ZScaledBlitModel::Case;

ZBitmap Row(std::vector<uint32_t> pixels, int32_t height = 1) {
  const auto width = static_cast<int32_t>(pixels.size());
  ZBitmap b(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) b.SetPixel(x, y, pixels[static_cast<size_t>(x)]);
  return b;
}

// Copy at alpha 255 onto a cleared target; the drawn row 0.
std::vector<uint32_t> CopiedRow(const ZBitmap& source, ZRect dst, ZRect sourceRect, int32_t width) {
  ZBitmap target(width, 1);
  target.Fill(ZColor(0u));
  ZDrawerToZBitmap(&target).StretchBlt(dst, &source, sourceRect, 255, kDrawCopy);
  std::vector<uint32_t> row;
  for (int32_t x = 0; x < width; ++x) row.push_back(target.Pixel(x, 0));
  return row;
}

TEST(ZStretchBltTest, EveryModeEqualsTheModelOnRandomCases) {
  const std::vector<Case> cases = ZScaledBlitModel::RandomCases(73, 300);
  ZBitmap before(ZScaledBlitModel::kTargetWidth, ZScaledBlitModel::kTargetHeight);
  testsupport::FillPatterned(before, 31, false);
  int64_t drawnCases = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const ZBitmap source = ZScaledBlitModel::SourceOf(c, static_cast<uint32_t>(i));
    bool drew = false;
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      ZBitmap actual(before), expected(before);
      actual.SetClipRect(c.clip);
      expected.SetClipRect(c.clip);
      ZDrawerToZBitmap(&actual).StretchBlt(c.dst, &source, c.sourceRect, c.alpha, static_cast<ZDrawMode>(mode));
      ZScaledBlitModel::StretchBlt(expected, c.dst, source, c.sourceRect, c.alpha, mode);
      ASSERT_TRUE(testsupport::SamePixels(actual, expected)) << "case " << i << " mode " << kDrawModeNames[mode];
      drew = drew || !testsupport::SamePixels(actual, before);
    }
    drawnCases += drew;
  }
  EXPECT_GT(drawnCases, 150);  // the cases are not mostly empty
}

TEST(ZStretchBltTest, CopyPutsTheHandWorkedSamples) {
  const uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu;
  const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
  const ZBitmap blackWhite = Row({black, white}, 2);
  // Positions 0, 1/3, 2/3, 1: weights 0, 85, 170, 255; the alpha mix of 255
  // with 255 at a middle weight loses one.
  EXPECT_EQ(CopiedRow(blackWhite, {0, 0, 3, 0}, {0, 0, 1, 1}, 4),
            (std::vector<uint32_t>{0xFF000000u, 0xFE545454u, 0xFEA9A9A9u, 0xFFFFFFFFu}));
  // One row: nearest, ties to even at 0.5 and 1.5.
  EXPECT_EQ(CopiedRow(Row({red, green, blue}), {0, 0, 4, 0}, {0, 0, 2, 0}, 5),
            (std::vector<uint32_t>{red, red, green, blue, blue}));
  // A source rectangle past the right edge: step 0.5, the destination ends
  // at column 6, where source column 3 (the last) is read.
  const ZBitmap four = Row({red, green, blue, white}, 2);
  const std::vector<uint32_t> shortened = CopiedRow(four, {0, 0, 10, 0}, {0, 0, 5, 1}, 11);
  EXPECT_EQ(shortened[6], white);
  for (int32_t x = 7; x <= 10; ++x) EXPECT_EQ(shortened[static_cast<size_t>(x)], 0u) << x;
  // A source rectangle starting left of the source: at step 0.5, -3 moves
  // the destination start right by 6 columns, which samples column 0.
  const std::vector<uint32_t> moved = CopiedRow(four, {0, 0, 12, 0}, {-3, 0, 3, 1}, 13);
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(moved[static_cast<size_t>(x)], 0u) << x;
  EXPECT_EQ(moved[6], red);
  EXPECT_EQ(moved[12], white);
}

TEST(ZStretchBltTest, OneColumnAndEqualSizesTakeWholeSourcePixels) {
  ZBitmap source(9, 7);
  testsupport::FillPatterned(source, 5, false);
  struct Shape {
    ZRect dst;
    ZRect sourceRect;
  };
  // A one-column destination samples every row at source left; equal
  // sizes sample pixel centres.
  const Shape shapes[] = {{{4, 1, 4, 5}, {2, 1, 6, 5}}, {{3, 2, 9, 7}, {1, 0, 7, 5}}, {{0, 0, 8, 6}, {0, 0, 8, 6}}};
  for (const Shape& s : shapes)
    for (const uint8_t alpha : {uint8_t{255}, uint8_t{0}}) {
      ZBitmap target(12, 10);
      target.Fill(ZColor(0x12345678u));
      ZDrawerToZBitmap(&target).StretchBlt(s.dst, &source, s.sourceRect, alpha, kDrawCopy);
      for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x) {
          uint32_t want = 0x12345678u;
          if (x >= s.dst.left && x <= s.dst.right && y >= s.dst.top && y <= s.dst.bottom) {
            const int32_t sx = s.dst.left == s.dst.right ? s.sourceRect.left : s.sourceRect.left + x - s.dst.left;
            const uint32_t p = source.Pixel(sx, s.sourceRect.top + y - s.dst.top);
            // Copy at 255 writes the sample as it is; at 0 its colour with alpha 0.
            want = alpha == 255 ? p : (p & 0x00FFFFFFu);
          }
          ASSERT_EQ(target.Pixel(x, y), want) << "alpha " << int{alpha} << " at " << x << "," << y;
        }
    }
}

// At step 0.5 every position is exact, so a clipped call must draw inside
// the clip exactly what the whole call draws there, and nothing outside.
TEST(ZStretchBltTest, ClippingKeepsTheSourcePositions) {
  ZBitmap source(10, 10);
  testsupport::FillPatterned(source, 12, false);
  ZBitmap before(26, 26);
  testsupport::FillPatterned(before, 13, false);
  const ZRect dst{-5, -3, 13, 15};
  const ZRect clip{2, 1, 11, 13};
  for (const int32_t mode : {kDrawCopy, kDrawAlphaBlend, kDrawScreen, kDrawLighten}) {
    ZBitmap whole(before), clipped(before);
    clipped.SetClipRect(clip);
    ZDrawerToZBitmap(&whole).StretchBlt(dst, &source, {0, 0, 9, 9}, 200, static_cast<ZDrawMode>(mode));
    ZDrawerToZBitmap(&clipped).StretchBlt(dst, &source, {0, 0, 9, 9}, 200, static_cast<ZDrawMode>(mode));
    for (int32_t y = 0; y < 26; ++y)
      for (int32_t x = 0; x < 26; ++x) {
        const bool inside = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
        ASSERT_EQ(clipped.Pixel(x, y), inside ? whole.Pixel(x, y) : before.Pixel(x, y))
            << kDrawModeNames[mode] << " at " << x << "," << y;
      }
  }
}

TEST(ZStretchBltTest, BadInputDrawsNothing) {
  ZBitmap source(6, 6);
  testsupport::FillPatterned(source, 3, true);
  ZBitmap palette;
  palette.SetSizePalette(6, 6);
  const ZBitmap empty;
  struct Call {
    const char* what;
    ZRect dst;
    const ZBitmap* source;
    ZRect sourceRect;
    int32_t mode;
    uint8_t alpha;
  };
  const Call calls[] = {
      {"mode None", {0, 0, 9, 9}, &source, {0, 0, 5, 5}, kDrawNone, 255},
      {"mode 27", {0, 0, 9, 9}, &source, {0, 0, 5, 5}, kDrawModeCount, 255},
      {"inverted destination", {9, 0, 0, 9}, &source, {0, 0, 5, 5}, kDrawCopy, 255},
      {"inverted source", {0, 0, 9, 9}, &source, {0, 5, 5, 0}, kDrawCopy, 255},
      {"no source", {0, 0, 9, 9}, nullptr, {0, 0, 5, 5}, kDrawCopy, 255},
      {"empty source", {0, 0, 9, 9}, &empty, {0, 0, 5, 5}, kDrawCopy, 255},
      {"palette source", {0, 0, 9, 9}, &palette, {0, 0, 5, 5}, kDrawScreen, 255},
      {"start beyond the source", {0, 0, 0, 9}, &source, {7, 0, 9, 5}, kDrawCopy, 255},
      {"start beyond, AlphaBlend", {0, 0, 0, 9}, &source, {7, 0, 9, 5}, kDrawAlphaBlend, 255},
      {"wholly outside the clip", {-20, 0, -1, 9}, &source, {0, 0, 5, 5}, kDrawCopy, 255},
      {"AlphaBlend at alpha 0", {0, 0, 9, 9}, &source, {0, 0, 5, 5}, kDrawAlphaBlend, 0},
  };
  ZBitmap before(12, 12);
  testsupport::FillPatterned(before, 4, false);
  for (const Call& c : calls) {
    ZBitmap target(before);
    ZDrawerToZBitmap(&target).StretchBlt(c.dst, c.source, c.sourceRect, c.alpha, static_cast<ZDrawMode>(c.mode));
    EXPECT_TRUE(testsupport::SamePixels(target, before)) << c.what;
  }
  ZDrawerToZBitmap().StretchBlt(ZRect{0, 0, 9, 9}, &source, ZRect{0, 0, 5, 5}, 255, kDrawCopy);  // no target
}

// AlphaBlend runs four pixels a step: every sample alpha, 0 and 255
// included, under global alphas that make A reach 0, 255 and between.
TEST(ZStretchBltTest, AlphaBlendRowsMatchTheModelAtEveryAlpha) {
  ZBitmap source(256, 3);
  testsupport::FillPatterned(source, 61, false);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 256; ++x)
      source.SetPixel(x, y, (source.Pixel(x, y) & 0x00FFFFFFu) | static_cast<uint32_t>((x * 7 + y) & 255) << 24);
  ZBitmap before(259, 3);
  testsupport::FillPatterned(before, 62, false);
  for (const uint8_t alpha : {uint8_t{255}, uint8_t{254}, uint8_t{128}, uint8_t{1}}) {
    // Equal sizes (whole samples), then a stretch with mixed ones.
    for (const ZRect dst : {ZRect{1, 0, 256, 2}, ZRect{0, 0, 258, 2}}) {
      ZBitmap actual(before), expected(before);
      ZDrawerToZBitmap(&actual).StretchBlt(dst, &source, ZRect{0, 0, 255, 2}, alpha, kDrawAlphaBlend);
      ZScaledBlitModel::StretchBlt(expected, dst, source, ZRect{0, 0, 255, 2}, alpha, kDrawAlphaBlend);
      EXPECT_TRUE(testsupport::SamePixels(actual, expected)) << int{alpha} << " onto " << dst.right;
    }
  }
}

// The painting thread's scaled blits allocate nothing, in any mode.
TEST(ZStretchBltTest, NoModeOfAnyScaledBlitAllocates) {
  ZBitmap source(40, 30);
  testsupport::FillPatterned(source, 8, false);
  ZBitmap target(700, 40);  // wider than one band of the stretch's column sampler
  ZDrawerToZBitmap drawer(&target);
  const ZRect dst{-3, 0, 690, 39};
  const ZRect sourceRect{0, 0, 39, 29};
  ZAllocationScope scope;
  for (int32_t m = 1; m < kDrawModeCount; ++m) {
    const auto mode = static_cast<ZDrawMode>(m);
    drawer.StretchBlt(dst, &source, sourceRect, 180, mode);
    drawer.StretchBlt(ZRectF{-3.5, 0.0, 690.5, 39.0}, &source, sourceRect, 180, mode);
    drawer.StretchBltH(dst, &source, sourceRect, 180, mode);
    drawer.StretchBltV(dst, &source, sourceRect, 180, mode);
    drawer.StretchBltArc(dst, &source, sourceRect, 1.0, 5.0, 180, mode);
    drawer.RotatedBlt(dst, &source, sourceRect, 0.4f, 180, mode);
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZStretchBltTest
