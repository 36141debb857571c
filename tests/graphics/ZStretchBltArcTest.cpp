// StretchBltArc on the software drawer: every draw mode held to the model
// (ZScaledBlitModel.h) bit for bit over random cases and angles, and the
// sector's pixels drawn out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZScaledBlitModel.h"
#include "tests/support/ZTestImage.h"

namespace ZStretchBltArcTest {

using ZScaledBlitModel::Case;

constexpr uint32_t kBackground = 0x00000000u;
constexpr double kPi = 3.141592653589793;

TEST(ZStretchBltArcTest, EveryModeEqualsTheModelOnRandomCases) {
  const std::vector<Case> cases = ZScaledBlitModel::RandomCases(75, 300);
  ZBitmap before(ZScaledBlitModel::kTargetWidth, ZScaledBlitModel::kTargetHeight);
  testsupport::FillPatterned(before, 33, false);
  int64_t drawnCases = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const ZBitmap source = ZScaledBlitModel::SourceOf(c, static_cast<uint32_t>(i));
    bool drew = false;
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      ZBitmap actual(before), expected(before);
      actual.SetClipRect(c.clip);
      expected.SetClipRect(c.clip);
      ZDrawerToZBitmap(&actual).StretchBltArc(c.dst, &source, c.sourceRect, c.angle1, c.angle2, c.alpha,
                                              static_cast<ZDrawMode>(mode));
      ZScaledBlitModel::StretchBltArc(expected, c.dst, source, c.sourceRect, c.angle1, c.angle2, c.alpha, mode);
      ASSERT_TRUE(testsupport::SamePixels(actual, expected)) << "case " << i << " mode " << kDrawModeNames[mode];
      drew = drew || !testsupport::SamePixels(actual, before);
    }
    drawnCases += drew;
  }
  EXPECT_GT(drawnCases, 100);  // random ranges leave out more than StretchBlt does
}

// The pixels a sector draws over a cleared width x height target, row by
// row ('#' drawn, '.' left), from an opaque source of the same size.
std::string Sector(int32_t width, int32_t height, double angle1, double angle2, ZRect clip = {0, 0, 99, 99}) {
  ZBitmap source(width, height);
  testsupport::FillPatterned(source, 41, true);
  ZBitmap target(width, height);
  target.Fill(ZColor(kBackground));
  target.SetClipRect(clip);
  ZDrawerToZBitmap(&target).StretchBltArc({0, 0, width - 1, height - 1}, &source, {0, 0, width - 1, height - 1},
                                          angle1, angle2, 255, kDrawCopy);
  std::string rows;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = target.Pixel(x, y);
      EXPECT_TRUE(p == kBackground || p == source.Pixel(x, y)) << x << "," << y;  // whole pixels only
      rows += p == kBackground ? '.' : '#';
    }
    rows += '\n';
  }
  return rows;
}

TEST(ZStretchBltArcTest, TheSectorTakesThePixelsWhoseDirectionLiesInTheRange) {
  struct Row {
    const char* what;
    int32_t width;
    int32_t height;
    double angle1;
    double angle2;
    const char* drawn;
  };
  const Row rows[] = {
      {"0 to 2 pi", 5, 5, 0.0, 2.0 * kPi, "#####\n#####\n#####\n#####\n#####\n"},
      {"beyond both ends", 4, 3, -1.0, 7.0, "####\n####\n####\n"},
      {"up to 6.28: not straight down", 5, 5, 0.0, 6.28, "#####\n#####\n#####\n##.##\n##.##\n"},
      {"pi and pi, odd width", 5, 5, kPi, kPi, "..#..\n..#..\n.....\n.....\n.....\n"},
      {"pi and pi, even width", 4, 5, kPi, kPi, "....\n....\n....\n....\n....\n"},
      {"3 pi / 2: the centre and the right", 5, 5, 1.5 * kPi, 1.5 * kPi, ".....\n.....\n..###\n.....\n.....\n"},
      {"5 pi / 3 to 7 pi / 3: up to 2 pi only", 5, 5, 5.0 * kPi / 3.0, 7.0 * kPi / 3.0,
       ".....\n.....\n.....\n..##.\n..###\n"},
      {"swapped", 5, 5, 7.0 * kPi / 3.0, 5.0 * kPi / 3.0, ".....\n.....\n.....\n..##.\n..###\n"},
      {"above 2 pi", 5, 5, 6.3, 9.0, ".....\n.....\n.....\n.....\n.....\n"},
      {"0 and below", 5, 5, -3.0, 0.0, ".....\n.....\n.....\n.....\n.....\n"},
      {"not a number", 5, 5, std::nan(""), 7.0, ".....\n.....\n.....\n.....\n.....\n"},
      {"not a number second", 5, 5, 0.0, std::nan(""), ".....\n.....\n.....\n.....\n.....\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(Sector(r.width, r.height, r.angle1, r.angle2), r.drawn) << r.what;
  // Clipping keeps the sector centred on the rectangle as passed.
  EXPECT_EQ(Sector(5, 5, kPi, kPi, {2, 1, 4, 4}), ".....\n..#..\n.....\n.....\n.....\n");
}

// A 2 x 2 source over a 4 x 4 destination at positions 0, 1/3, 2/3, 1:
// truncated, column 1 is read only for column 3, row 1 only for row 3.
TEST(ZStretchBltArcTest, TheSourceIsReadAtTheTruncatedPosition) {
  ZBitmap source(2, 2);
  testsupport::FillPatterned(source, 42, false);
  ZBitmap target(4, 4);
  ZDrawerToZBitmap(&target).StretchBltArc({0, 0, 3, 3}, &source, {0, 0, 1, 1}, 0.0, 2.0 * kPi, 255, kDrawCopy);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(target.Pixel(x, y), source.Pixel(x == 3 ? 1 : 0, y == 3 ? 1 : 0)) << x << "," << y;
}

}  // namespace ZStretchBltArcTest
