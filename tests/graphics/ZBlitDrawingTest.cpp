// BitBlt and PatBlt on the software drawer, held pixel by pixel to a
// restatement of their mapping (which source or tile pixel each
// destination pixel takes) with the draw-mode model, over random cases in
// every mode; then the placement, alpha and overlap rules by hand.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZOffsetDrawer.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZBlitCases.h"
#include "tests/support/ZDrawModeModel.h"
#include "tests/support/ZTestImage.h"

namespace ZBlitDrawingTest {

constexpr uint32_t kColourBits = 0x00FFFFFFu;

// What a source pixel s does to a destination pixel d at global alpha g.
uint32_t SourceModel(int32_t mode, uint32_t d, uint32_t s, uint32_t g) {
  const uint32_t a = ZDrawModeModel::Opacity(s >> 24, g);
  if (mode == kDrawCopy) return a << 24 | (s & kColourBits);
  return ZDrawModeModel::Pixel(mode, d, s, a);
}

// The pixel a BitBlt leaves at (x, y), from the call's own arguments.
// True when (x, y) lies in the clipped destination and its source pixel
// inside the source.
bool Reads(const ZRect& clip, const ZBitmap& source, const testsupport::BlitCase& c, int32_t x, int32_t y) {
  if (!c.dst.Contains(x, y) || !clip.Contains(x, y)) return false;
  const int32_t sx = c.sourcePos.x + x - c.dst.left;
  const int32_t sy = c.sourcePos.y + y - c.dst.top;
  return sx >= 0 && sy >= 0 && sx < source.Width() && sy < source.Height();
}

uint32_t BitBltModel(const ZBitmap& before, const ZRect& clip, const ZBitmap& source, const testsupport::BlitCase& c,
                     int32_t mode, int32_t x, int32_t y) {
  const uint32_t d = before.Pixel(x, y);
  if (!c.dst.Contains(x, y) || !clip.Contains(x, y)) return d;
  const int32_t sx = c.sourcePos.x + x - c.dst.left;
  const int32_t sy = c.sourcePos.y + y - c.dst.top;
  if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) return d;
  const uint32_t s = source.Pixel(sx, sy);
  return mode == kDrawCopy ? s : SourceModel(mode, d, s, c.alpha);
}

int32_t Wrap(int64_t v, int32_t n) { return static_cast<int32_t>(((v % n) + n) % n); }

uint32_t PatBltModel(const ZBitmap& before, const ZRect& clip, const ZBitmap& pattern, const ZRect& tile,
                     const testsupport::BlitCase& c, int32_t mode, int32_t x, int32_t y) {
  const uint32_t d = before.Pixel(x, y);
  if (!c.dst.Contains(x, y) || !clip.Contains(x, y)) return d;
  if (tile.left < 0 || tile.top < 0 || tile.right < tile.left || tile.bottom < tile.top ||
      tile.right >= pattern.Width() || tile.bottom >= pattern.Height())
    return d;
  const int32_t u = tile.left + Wrap(int64_t{x} - c.dst.left, tile.right - tile.left + 1);
  const int32_t v = tile.top + Wrap(int64_t{y} - c.dst.top, tile.bottom - tile.top + 1);
  return SourceModel(mode, d, pattern.Pixel(u, v), c.alpha);
}

std::string Describe(int32_t index, int32_t mode, const testsupport::BlitCase& c) {
  return "case " + std::to_string(index) + " " + kDrawModeNames[mode] + " dst " + std::to_string(c.dst.left) + "," +
         std::to_string(c.dst.top) + "," + std::to_string(c.dst.right) + "," + std::to_string(c.dst.bottom) + " pos " +
         std::to_string(c.sourcePos.x) + "," + std::to_string(c.sourcePos.y) + " alpha " + std::to_string(c.alpha);
}

constexpr int32_t kCases = 500;

TEST(ZBlitDrawingTest, BitBltInEveryModeEqualsTheModelOnRandomCases) {
  testsupport::BlitCaseMaker maker(72001);
  using M = testsupport::BlitCaseMaker;
  ZBitmap before(M::kTargetWidth, M::kTargetHeight);
  testsupport::FillWithEveryAlpha(before, 11);
  for (int32_t index = 0; index < kCases; ++index) {
    const testsupport::BlitCase c = maker.Next();
    ZBitmap source(c.sourceWidth, c.sourceHeight);
    testsupport::FillWithEveryAlpha(source, 100 + static_cast<uint32_t>(index));
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      ZBitmap target(before);
      target.SetClipRect(c.clip);
      target.ClearChanged();
      const ZRect clip = target.GetClip();
      ZDrawerToZBitmap drawer(&target);
      drawer.BitBlt(c.dst, &source, c.sourcePos, c.alpha, static_cast<ZDrawMode>(mode));
      int64_t wrong = 0;
      bool drewAny = false;  // some pixel lies inside both the clip and the source
      for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x) {
          wrong += target.Pixel(x, y) != BitBltModel(before, clip, source, c, mode, x, y);
          drewAny |= Reads(clip, source, c, x, y);
        }
      ASSERT_EQ(wrong, 0) << Describe(index, mode, c);
      // Only Copy marks the target changed, and only when it copied.
      ASSERT_EQ(target.IsChanged(), mode == kDrawCopy && drewAny) << Describe(index, mode, c);
    }
  }
}

TEST(ZBlitDrawingTest, PatBltInEveryModeEqualsTheModelOnRandomCases) {
  testsupport::BlitCaseMaker maker(72002);
  using M = testsupport::BlitCaseMaker;
  ZBitmap before(M::kTargetWidth, M::kTargetHeight);
  testsupport::FillWithEveryAlpha(before, 12);
  for (int32_t index = 0; index < kCases; ++index) {
    const testsupport::BlitCase c = maker.Next();
    ZBitmap pattern(c.sourceWidth, c.sourceHeight);
    testsupport::FillWithEveryAlpha(pattern, 200 + static_cast<uint32_t>(index));
    // Mostly a tile inside the pattern; one in six reaches out of it or is
    // inverted, which draws nothing.
    ZRect tile;
    tile.left = maker.Uniform(0, c.sourceWidth - 1);
    tile.top = maker.Uniform(0, c.sourceHeight - 1);
    tile.right = maker.Uniform(tile.left, c.sourceWidth - 1);
    tile.bottom = maker.Uniform(tile.top, c.sourceHeight - 1);
    if (maker.Chance(6)) {
      tile = {maker.Uniform(-2, c.sourceWidth), maker.Uniform(-2, c.sourceHeight), maker.Uniform(-3, c.sourceWidth + 2),
              maker.Uniform(-3, c.sourceHeight + 2)};
    }
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      ZBitmap target(before);
      target.SetClipRect(c.clip);
      target.ClearChanged();
      const ZRect clip = target.GetClip();
      ZDrawerToZBitmap drawer(&target);
      drawer.PatBlt(c.dst, &pattern, tile, c.alpha, static_cast<ZDrawMode>(mode));
      int64_t wrong = 0;
      for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x)
          wrong += target.Pixel(x, y) != PatBltModel(before, clip, pattern, tile, c, mode, x, y);
      ASSERT_EQ(wrong, 0) << Describe(index, mode, c) << " tile " << tile.left << "," << tile.top << "," << tile.right
                          << "," << tile.bottom;
      ASSERT_FALSE(target.IsChanged()) << Describe(index, mode, c);
    }
  }
}

// --- BitBlt by hand

struct Scene {
  Scene(int32_t w, int32_t h, int32_t sw, int32_t sh) : target(w, h), source(sw, sh) {
    testsupport::FillPatterned(target, 3, true);
    testsupport::FillPatterned(source, 4, true);
  }
  int64_t Changed(const ZBitmap& before) const {
    int64_t n = 0;
    for (int32_t y = 0; y < target.Height(); ++y)
      for (int32_t x = 0; x < target.Width(); ++x) n += target.Pixel(x, y) != before.Pixel(x, y);
    return n;
  }
  ZBitmap target;
  ZBitmap source;
};

TEST(ZBlitDrawingTest, BitBltPlacesSourcePixelsByTheirOffsetFromTheCorner) {
  // srcPos (-2, 0) into (10, 10, 19, 19): two columns skipped, then source
  // column 0; an opaque source at alpha 255 shows whole in AlphaBlend too.
  for (ZDrawMode mode : {kDrawCopy, kDrawAlphaBlend}) {
    Scene s(30, 30, 16, 16);
    const ZBitmap before(s.target);
    ZDrawerToZBitmap(&s.target).BitBlt(ZRect{10, 10, 19, 19}, &s.source, ZPoint{-2, 0}, 255, mode);
    for (int32_t y = 10; y <= 19; ++y) {
      EXPECT_EQ(s.target.Pixel(10, y), before.Pixel(10, y));
      EXPECT_EQ(s.target.Pixel(11, y), before.Pixel(11, y));
      EXPECT_EQ(s.target.Pixel(12, y), s.source.Pixel(0, y - 10)) << kDrawModeNames[mode];
      EXPECT_EQ(s.target.Pixel(19, y), s.source.Pixel(7, y - 10));
    }
    EXPECT_EQ(s.Changed(before), 8 * 10);
  }
  // A 5 x 4 source into (0, 0, 99, 99) changes its own 5 x 4 pixels only.
  Scene small(100, 100, 5, 4);
  const ZBitmap before(small.target);
  ZDrawerToZBitmap(&small.target).BitBlt(ZRect{0, 0, 99, 99}, &small.source, ZPoint{0, 0}, 255, kDrawCopy);
  EXPECT_EQ(small.Changed(before), 5 * 4);
  EXPECT_EQ(small.target.Pixel(4, 3), small.source.Pixel(4, 3));
}

TEST(ZBlitDrawingTest, BitBltAlphaRulesInEveryMode) {
  ZBitmap target(8, 4);
  testsupport::FillPatterned(target, 5, true);
  for (int32_t x = 0; x < 8; ++x) target.SetPixel(x, 0, target.Pixel(x, 0) & kColourBits);  // row 0 transparent
  ZBitmap source(8, 4);
  testsupport::FillWithEveryAlpha(source, 6);
  const ZRect all{0, 0, 7, 3};
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
    // Global alpha 0: Copy copies anyway; Average and Overlay give the
    // transparent row the source colour at alpha 0; the rest keep.
    ZBitmap t(target);
    ZDrawerToZBitmap(&t).BitBlt(all, &source, ZPoint{0, 0}, 0, static_cast<ZDrawMode>(mode));
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        uint32_t want = target.Pixel(x, y);
        if (mode == kDrawCopy) want = source.Pixel(x, y);
        if ((mode == kDrawAverage || mode == kDrawOverlay) && y == 0) want = source.Pixel(x, y) & kColourBits;
        ASSERT_EQ(t.Pixel(x, y), want) << kDrawModeNames[mode] << " at " << x << "," << y;
      }
    // dst (5, 5, 4, 9), right left of left, draws nothing.
    ZBitmap u(target);
    ZDrawerToZBitmap(&u).BitBlt(ZRect{5, 5, 4, 9}, &source, ZPoint{0, 0}, 255, static_cast<ZDrawMode>(mode));
    ZDrawerToZBitmap(&u).BitBlt(ZRect{1, 3, 4, 2}, &source, ZPoint{0, 0}, 255, static_cast<ZDrawMode>(mode));
    ASSERT_TRUE(testsupport::SamePixels(u, target)) << kDrawModeNames[mode];
  }
  // A source pixel of alpha 0 adds nothing in AlphaBlend, even at 255
  // (A = (1 * 255) >> 8 = 0).
  ZBitmap clear(8, 4);
  clear.Fill(ZColor(0x00FF00FFu));
  ZBitmap t(target);
  ZDrawerToZBitmap(&t).BitBlt(all, &clear, ZPoint{0, 0}, 255, kDrawAlphaBlend);
  EXPECT_TRUE(testsupport::SamePixels(t, target));
}

TEST(ZBlitDrawingTest, BitBltWithinOneBitmapReadsTheSourceBeforeWritingIt) {
  // Shifts in every direction, a row wider than the drawer's run so that
  // an overlap spans several runs, and whole rows up and down by one row
  // and by more than the bitmap's block move takes a step (Copy moves the
  // block of whole rows in pieces).
  struct Shift {
    int32_t width;
    ZRect dst;
    ZPoint from;
    int32_t height = 10;
  };
  const Shift shifts[] = {
      {40, {3, 0, 30, 9}, {0, 0}}, {40, {0, 0, 27, 9}, {3, 0}},     {40, {0, 2, 39, 9}, {0, 0}},
      {40, {0, 0, 39, 7}, {0, 2}}, {40, {2, 2, 35, 9}, {0, 0}},     {40, {0, 0, 30, 8}, {5, 1}},
      {40, {1, 0, 39, 9}, {0, 0}}, {700, {300, 1, 699, 8}, {0, 1}}, {700, {0, 1, 699, 8}, {1, 1}},
      {700, {0, 1, 699, 299}, {0, 0}, 300},   {700, {0, 0, 699, 298}, {0, 1}, 300},
      {700, {0, 120, 699, 299}, {0, 0}, 300}, {700, {0, 0, 699, 179}, {0, 120}, 300},
  };
  for (const Shift& shift : shifts)
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      ZBitmap original(shift.width, shift.height);
      testsupport::FillWithEveryAlpha(original, 7);
      ZBitmap self(original);
      ZBitmap apart(original);
      const ZBitmap copyOfSource(original);
      ZDrawerToZBitmap(&self).BitBlt(shift.dst, &self, shift.from, 200, static_cast<ZDrawMode>(mode));
      ZDrawerToZBitmap(&apart).BitBlt(shift.dst, &copyOfSource, shift.from, 200, static_cast<ZDrawMode>(mode));
      ASSERT_TRUE(testsupport::SamePixels(self, apart))
          << kDrawModeNames[mode] << " width " << shift.width << " to " << shift.dst.left << "," << shift.dst.top
          << " from " << shift.from.x << "," << shift.from.y;
    }
}

TEST(ZBlitDrawingTest, CornersAndPositionsAtTheEndsOfTheRangeDrawWhatTheyMean) {
  // Each call beside one with ordinary numbers that means the same pixels
  // (or, without one, nothing at all).
  constexpr int32_t kMin = INT32_MIN;
  constexpr int32_t kMax = INT32_MAX;
  struct Extreme {
    ZRect dst;
    ZPoint position;
    bool drawsLike;  // else draws nothing
    ZRect plainDst;
    ZPoint plainPosition;
  };
  const Extreme cases[] = {
      {{kMin, 0, 10, 9}, {kMin, 0}, true, {0, 0, 10, 9}, {0, 0}},
      {{0, kMin, 10, 9}, {3, kMin + 2}, true, {0, 0, 10, 9}, {3, 2}},
      {{5, 4, kMax, kMax}, {-2, -1}, true, {5, 4, 100, 100}, {-2, -1}},
      {{kMin, kMin, kMax, kMax}, {0, 0}, false, {}, {}},
      {{0, 0, 10, 10}, {kMin, kMin}, false, {}, {}},
      {{-3, -2, kMax, kMax}, {kMax, 0}, false, {}, {}},
      {{kMax - 3, 0, kMax, 5}, {0, 0}, false, {}, {}},
      {{kMin + 1, kMin + 1, 5, 5}, {kMax, kMax}, false, {}, {}},
  };
  ZBitmap source(12, 9);
  testsupport::FillWithEveryAlpha(source, 16);
  ZAlphaMask mask;
  mask.SetSize(12, 9);
  testsupport::FillWithEveryCoverage(mask, 17);
  ZBitmap background(20, 16);
  testsupport::FillWithEveryAlpha(background, 18);
  for (const Extreme& c : cases)
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      const auto m = static_cast<ZDrawMode>(mode);
      ZBitmap extreme(background);
      ZBitmap plain(background);
      ZDrawerToZBitmap(&extreme).BitBlt(c.dst, &source, c.position, 190, m);
      ZDrawerToZBitmap(&extreme).AlphaMask(c.dst, &mask, c.position, ZColor(0xC0306090u), m);
      if (mode == kDrawCopy) {
        // The bitmap's own copy, called directly, clips the same way.
        ZBitmap copied(background), copiedPlain(background);
        ZRect dst = c.dst, plainDst = c.plainDst;
        ZPoint at = c.position, plainAt = c.plainPosition;
        copied.CopyRect(dst, source, at.x, at.y);
        if (c.drawsLike) copiedPlain.CopyRect(plainDst, source, plainAt.x, plainAt.y);
        ASSERT_TRUE(testsupport::SamePixels(copied, copiedPlain)) << "CopyRect dst " << c.dst.left << "," << c.dst.top;
      }
      if (c.drawsLike) {
        ZDrawerToZBitmap(&plain).BitBlt(c.plainDst, &source, c.plainPosition, 190, m);
        ZDrawerToZBitmap(&plain).AlphaMask(c.plainDst, &mask, c.plainPosition, ZColor(0xC0306090u), m);
        ASSERT_FALSE(testsupport::SamePixels(plain, background));
      }
      ASSERT_TRUE(testsupport::SamePixels(extreme, plain))
          << kDrawModeNames[mode] << " dst " << c.dst.left << "," << c.dst.top << "," << c.dst.right << ","
          << c.dst.bottom << " position " << c.position.x << "," << c.position.y;
    }
}

// --- PatBlt by hand

TEST(ZBlitDrawingTest, PatBltAnchorsTheRepetitionAtTheCornerAsPassed) {
  ZBitmap pattern(4, 4);
  testsupport::FillPatterned(pattern, 8, true);
  const ZRect tile{0, 0, 3, 3};
  // dst (-3, -3, 10, 10) on a target clipped to (0, 0, 9, 9): (0, 0) shows
  // tile pixel (3, 3).
  ZBitmap target(12, 12);
  target.Fill(ZColor(0xFF000000u));
  target.SetClipRect(ZRect{0, 0, 9, 9});
  ZDrawerToZBitmap(&target).PatBlt(ZRect{-3, -3, 10, 10}, &pattern, tile, 255, kDrawCopy);
  EXPECT_EQ(target.Pixel(0, 0), pattern.Pixel(3, 3));
  EXPECT_EQ(target.Pixel(1, 0), pattern.Pixel(0, 3));
  EXPECT_EQ(target.Pixel(9, 9), pattern.Pixel(0, 0));
  EXPECT_EQ(target.Pixel(10, 10), 0xFF000000u);
  // Moving dst by one tile width (3) moves the picture by that width, over
  // a plain background so that the blended picture may be compared.
  for (ZDrawMode mode : {kDrawCopy, kDrawScreen, kDrawAlphaBlend}) {
    ZBitmap front(40, 8);
    ZBitmap back(40, 8);
    front.Fill(ZColor(0xFF406080u));
    back.Fill(ZColor(0xFF406080u));
    ZDrawerToZBitmap(&front).PatBlt(ZRect{5, 1, 20, 6}, &pattern, ZRect{1, 0, 3, 2}, 180, mode);
    ZDrawerToZBitmap(&back).PatBlt(ZRect{8, 1, 23, 6}, &pattern, ZRect{1, 0, 3, 2}, 180, mode);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x + 3 < 40; ++x)
        ASSERT_EQ(front.Pixel(x, y), back.Pixel(x + 3, y)) << kDrawModeNames[mode] << " " << x << "," << y;
  }
}

TEST(ZBlitDrawingTest, PatBltCopyWritesTheTileColoursWithTheScaledAlpha) {
  ZBitmap pattern(3, 2);
  testsupport::FillWithEveryAlpha(pattern, 10);
  for (uint8_t alpha : {uint8_t{0}, uint8_t{255}}) {
    ZBitmap target(9, 4);
    testsupport::FillPatterned(target, 11, true);
    ZDrawerToZBitmap(&target).PatBlt(ZRect{0, 0, 8, 3}, &pattern, ZRect{0, 0, 2, 1}, alpha, kDrawCopy);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 9; ++x) {
        const uint32_t s = pattern.Pixel(x % 3, y % 2);
        // At 255 ((a + 1) * 255) >> 8 = a: the tile unchanged.
        ASSERT_EQ(target.Pixel(x, y), alpha == 0 ? (s & kColourBits) : s) << x << "," << y;
      }
  }
}

TEST(ZBlitDrawingTest, PatBltWithATileOutsideThePatternDrawsNothing) {
  // The address sanitizer holds the "nothing read outside" half.
  ZBitmap pattern(4, 4);
  testsupport::FillPatterned(pattern, 12, true);
  const ZRect tiles[] = {{0, 0, -1, 3}, {0, 0, 3, -1}, {2, 0, -3, 3}, {0, 0, 8, 3},
                         {0, 0, 3, 8},  {-1, 0, 3, 3}, {0, -5, 3, 3}, {4, 0, 4, 3}};
  for (const ZRect& tile : tiles)
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      ZBitmap target(10, 10);
      testsupport::FillPatterned(target, 13, true);
      const ZBitmap before(target);
      ZDrawerToZBitmap(&target).PatBlt(ZRect{0, 0, 9, 9}, &pattern, tile, 255, static_cast<ZDrawMode>(mode));
      ASSERT_TRUE(testsupport::SamePixels(target, before)) << kDrawModeNames[mode] << " tile " << tile.left << ","
                                                           << tile.top << "," << tile.right << "," << tile.bottom;
    }
}

TEST(ZBlitDrawingTest, BadArgumentsDrawNothingAndNothingAllocates) {
  ZBitmap target(16, 16);
  testsupport::FillPatterned(target, 14, false);
  const ZBitmap before(target);
  ZBitmap empty;
  ZBitmap source(6, 6);
  testsupport::FillPatterned(source, 15, false);
  ZDrawerToZBitmap drawer(&target);
  ZDrawerToZBitmap noTarget;
  ZAllocationScope scope;
  for (int32_t mode = -1; mode <= kDrawModeCount; ++mode) {
    const auto m = static_cast<ZDrawMode>(mode);
    drawer.BitBlt(ZRect{0, 0, 15, 15}, nullptr, ZPoint{0, 0}, 255, m);
    drawer.BitBlt(ZRect{0, 0, 15, 15}, &empty, ZPoint{0, 0}, 255, m);
    drawer.BitBlt(ZRect{0, 0, 15, 15}, &source, ZPoint{6, 0}, 255, m);    // at the source's right edge
    drawer.BitBlt(ZRect{0, 0, 15, 15}, &source, ZPoint{0, -16}, 255, m);  // moved below the target
    drawer.PatBlt(ZRect{0, 0, 15, 15}, nullptr, ZRect{0, 0, 1, 1}, 255, m);
    drawer.PatBlt(ZRect{0, 0, 15, 15}, &empty, ZRect{0, 0, 1, 1}, 255, m);
    noTarget.BitBlt(ZRect{0, 0, 15, 15}, &source, ZPoint{0, 0}, 255, m);
    noTarget.PatBlt(ZRect{0, 0, 15, 15}, &source, ZRect{0, 0, 1, 1}, 255, m);
  }
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_TRUE(testsupport::SamePixels(target, before));
  // Drawing in every mode, also through an offset drawer, allocates
  // nothing either.
  ZOffsetDrawer moved(&drawer, ZPoint{-3, 2});
  ZAllocationScope drawing;
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode)
    for (ZDrawer* d : {static_cast<ZDrawer*>(&drawer), static_cast<ZDrawer*>(&moved)}) {
      d->BitBlt(ZRect{-2, 1, 12, 14}, &source, ZPoint{-1, 0}, 140, static_cast<ZDrawMode>(mode));
      d->BitBlt(ZRect{0, 0, 12, 14}, &target, ZPoint{2, 1}, 140, static_cast<ZDrawMode>(mode));
      d->PatBlt(ZRect{-2, 1, 12, 14}, &source, ZRect{1, 1, 4, 3}, 140, static_cast<ZDrawMode>(mode));
    }
  EXPECT_EQ(drawing.Count(), 0);
}

}  // namespace ZBlitDrawingTest
