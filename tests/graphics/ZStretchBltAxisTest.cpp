// StretchBltH and StretchBltV on the software drawer: every draw mode held
// to the model (ZScaledBlitModel.h) bit for bit over random cases, and the
// tiling and one-axis mapping worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZScaledBlitModel.h"
#include "tests/support/ZTestImage.h"

namespace ZStretchBltAxisTest {

using ZScaledBlitModel::Case;

constexpr uint32_t kBackground = 0x12345678u;

TEST(ZStretchBltAxisTest, EveryModeOfBothEqualsTheModelOnRandomCases) {
  const std::vector<Case> cases = ZScaledBlitModel::RandomCases(74, 300);
  ZBitmap before(ZScaledBlitModel::kTargetWidth, ZScaledBlitModel::kTargetHeight);
  testsupport::FillPatterned(before, 32, false);
  for (const bool vertical : {false, true}) {
    int64_t drawnCases = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      const ZBitmap source = ZScaledBlitModel::SourceOf(c, static_cast<uint32_t>(i));
      bool drew = false;
      for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
        ZBitmap actual(before), expected(before);
        actual.SetClipRect(c.clip);
        expected.SetClipRect(c.clip);
        ZDrawerToZBitmap drawer(&actual);
        if (vertical)
          drawer.StretchBltV(c.dst, &source, c.sourceRect, c.alpha, static_cast<ZDrawMode>(mode));
        else
          drawer.StretchBltH(c.dst, &source, c.sourceRect, c.alpha, static_cast<ZDrawMode>(mode));
        ZScaledBlitModel::StretchBltAxis(expected, c.dst, source, c.sourceRect, c.alpha, mode, vertical);
        ASSERT_TRUE(testsupport::SamePixels(actual, expected))
            << (vertical ? "V" : "H") << " case " << i << " mode " << kDrawModeNames[mode];
        drew = drew || !testsupport::SamePixels(actual, before);
      }
      drawnCases += drew;
    }
    EXPECT_GT(drawnCases, 150) << (vertical ? "V" : "H");
  }
}

// Copy at alpha 255 of `source` onto a cleared 14 x 14 target with a clip;
// the target afterwards.
ZBitmap Drawn(bool vertical, const ZBitmap& source, ZRect dst, ZRect sourceRect, ZRect clip = {0, 0, 13, 13}) {
  ZBitmap target(14, 14);
  target.Fill(ZColor(kBackground));
  target.SetClipRect(clip);
  ZDrawerToZBitmap drawer(&target);
  if (vertical)
    drawer.StretchBltV(dst, &source, sourceRect, 255, kDrawCopy);
  else
    drawer.StretchBltH(dst, &source, sourceRect, 255, kDrawCopy);
  return target;
}

// What each target pixel should hold: a source pixel, the background where
// `want` leaves the column at -1, anything but the background at -2 (a mix
// of two pixels).
using Want = std::function<void(int32_t x, int32_t y, int32_t& sx, int32_t& sy)>;

void ExpectPixels(const ZBitmap& target, const ZBitmap& source, const Want& want, const char* what) {
  for (int32_t y = 0; y < target.Height(); ++y)
    for (int32_t x = 0; x < target.Width(); ++x) {
      int32_t sx = -1, sy = -1;
      want(x, y, sx, sy);
      if (sx == -2) {
        ASSERT_NE(target.Pixel(x, y), kBackground) << what << " at " << x << "," << y;
        continue;
      }
      const uint32_t expected = sx < 0 ? kBackground : source.Pixel(sx, sy);
      ASSERT_EQ(target.Pixel(x, y), expected) << what << " at " << x << "," << y;
    }
}

TEST(ZStretchBltAxisTest, TheTiledAxisRepeatsFromTheDestinationEdgeAsPassed) {
  ZBitmap source(4, 3);
  testsupport::FillPatterned(source, 21, false);
  // Equal widths (step 1): whole source columns, rows repeated three times.
  ExpectPixels(Drawn(false, source, {0, 0, 3, 8}, {0, 0, 3, 2}), source,
               [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
                 if (x <= 3 && y <= 8) sx = x, sy = y % 3;
               },
               "three times as high");
  // The clipped top continues the repetition of the whole call.
  ExpectPixels(Drawn(false, source, {0, 0, 3, 8}, {0, 0, 3, 2}, {0, 4, 13, 13}), source,
               [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
                 if (x <= 3 && y >= 4 && y <= 8) sx = x, sy = y % 3;
               },
               "clipped top");
  // A source top above the bitmap tiles rows 0 to the bottom only.
  ExpectPixels(Drawn(false, source, {0, 0, 3, 8}, {0, -2, 3, 1}), source,
               [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
                 if (x <= 3 && y <= 8) sx = x, sy = y % 2;
               },
               "source top above the bitmap");
  // StretchBltV: columns repeat from the destination left as passed (-1),
  // though the clip starts at 0; rows at step 1.
  ZBitmap tall(3, 4);
  testsupport::FillPatterned(tall, 22, false);
  ExpectPixels(Drawn(true, tall, {-1, 0, 8, 3}, {0, 0, 2, 3}), tall,
               [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
                 if (x <= 8 && y <= 3) sx = (x + 1) % 3, sy = y;
               },
               "V from the left as passed");
}

TEST(ZStretchBltAxisTest, TheResampledAxisMovesAndSamplesAsStretchBltDoes) {
  ZBitmap source(4, 2);
  testsupport::FillPatterned(source, 23, true);
  // Step 0.5 from -3: the start moves right by 6 columns, which read source
  // column 0; every other column then lies on a source centre.
  ExpectPixels(Drawn(false, source, {0, 0, 12, 1}, {-3, 0, 3, 1}), source,
               [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
                 if (x < 6 || x > 12 || y > 1) return;
                 sx = x % 2 == 0 ? (x - 6) / 2 : -2;
                 sy = y;
               },
               "start moved");
  // The mirror for StretchBltV.
  ZBitmap tall(2, 4);
  testsupport::FillPatterned(tall, 24, true);
  ExpectPixels(Drawn(true, tall, {0, 0, 1, 12}, {0, -3, 1, 3}), tall,
               [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
                 if (y < 6 || y > 12 || x > 1) return;
                 sx = y % 2 == 0 ? x : -2;
                 sy = (y - 6) / 2;
               },
               "V start moved");
}

TEST(ZStretchBltAxisTest, OneRowIsSampledByTheNearestColumnTiesToEven) {
  const uint32_t columns[] = {0xFF000000u, 0xFF111111u, 0xFF222222u, 0xFF333333u, 0xFF444444u, 0xFF555555u};
  ZBitmap row(6, 1);
  for (int32_t x = 0; x < 6; ++x) row.SetPixel(x, 0, columns[x]);
  // Step 0.5: column 5 at 2.5 reads 2, column 7 at 3.5 reads 4.
  const ZBitmap target = Drawn(false, row, {0, 0, 10, 2}, {0, 0, 5, 0});
  const int32_t expected[] = {0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5};
  for (int32_t y = 0; y <= 2; ++y)
    for (int32_t x = 0; x <= 10; ++x) ASSERT_EQ(target.Pixel(x, y), columns[expected[x]]) << x << "," << y;
}

TEST(ZStretchBltAxisTest, OutOfRangeInputDrawsNothing) {
  ZBitmap source(5, 4);
  testsupport::FillPatterned(source, 25, true);
  struct Call {
    const char* what;
    bool vertical;
    ZRect dst;
    ZRect sourceRect;
    int32_t mode;
  };
  const Call calls[] = {
      {"H rows below the source", false, {0, 0, 9, 9}, {0, 4, 4, 7}, kDrawCopy},
      {"H rows above the source", false, {0, 0, 9, 9}, {0, -5, 4, -1}, kDrawCopy},
      {"V columns left of the source", true, {0, 0, 9, 9}, {-5, 0, -1, 3}, kDrawCopy},
      {"V columns right of the source", true, {0, 0, 9, 9}, {5, 0, 8, 3}, kDrawScreen},
      {"H start beyond the last column", false, {0, 0, 0, 9}, {5, 0, 9, 3}, kDrawCopy},
      {"V start beyond the last row", true, {0, 0, 9, 0}, {0, 4, 4, 9}, kDrawAlphaBlend},
      {"H reversed range", false, {0, 0, 9, 9}, {4, 0, 0, 3}, kDrawCopy},
      {"V reversed tile range", true, {0, 0, 9, 9}, {4, 0, 0, 3}, kDrawCopy},
      {"H mode None", false, {0, 0, 9, 9}, {0, 0, 4, 3}, kDrawNone},
      {"V mode 27", true, {0, 0, 9, 9}, {0, 0, 4, 3}, kDrawModeCount},
  };
  for (const Call& c : calls) {
    ZBitmap target(12, 12);
    target.Fill(ZColor(kBackground));
    ZDrawerToZBitmap drawer(&target);
    if (c.vertical)
      drawer.StretchBltV(c.dst, &source, c.sourceRect, 255, static_cast<ZDrawMode>(c.mode));
    else
      drawer.StretchBltH(c.dst, &source, c.sourceRect, 255, static_cast<ZDrawMode>(c.mode));
    for (int32_t i = 0; i < 144; ++i) ASSERT_EQ(target.Pixels()[i], kBackground) << c.what;
  }
}

}  // namespace ZStretchBltAxisTest
