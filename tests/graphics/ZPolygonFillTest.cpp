// Filled triangles and polygons of the software drawer, against their
// figures and against the row-by-row reference of
// tests/support/ZPolygonFillModel.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZPolygonFillModel.h"
#include "tests/support/ZTestImage.h"

namespace ZPolygonFillTest {

using ZPolygonFillModel::Pos;
using ZPolygonFillModel::RefFill;

// Widens each coordinate to 64 bits before adding the offset, so points near the 32-bit limits do
// not overflow in the reference.
std::vector<Pos> ToPos(const std::vector<ZPoint>& p, ZPoint offset = {}) {
  std::vector<Pos> out;
  for (const ZPoint& q : p) out.push_back({int64_t{q.x} + offset.x, int64_t{q.y} + offset.y});
  return out;
}

// Point arrays made from lists (the arrays themselves do not copy).
struct IntArray {
  explicit IntArray(const std::vector<ZPoint>& p) {
    for (const ZPoint& q : p) a.Add(q);
  }
  // Lets a temporary stand in for the array in a drawer call; it lasts until the end of that
  // statement.
  operator const ZPointArray&() const { return a; }
  ZPointArray a;
};

struct FloatArray {
  explicit FloatArray(const std::vector<ZPointF>& p) {
    for (const ZPointF& q : p) a.Add(q);
  }
  operator const ZPointFArray&() const { return a; }
  ZPointFArray a;
};

// Turns a plain number into a mode, so tests can loop over the whole range and also pass values
// that no mode has.
ZDrawMode Mode(int m) { return static_cast<ZDrawMode>(m); }

// The byte count comes from the source at 4 bytes a pixel, so the target must be at least as large
// and neither may be in palette mode.
void CopyPixels(ZBitmap& to, const ZBitmap& from) {
  std::memcpy(to.Pixels(), from.Pixels(), static_cast<size_t>(from.Width()) * static_cast<size_t>(from.Height()) * 4);
}

// The pixels an opaque Copy fill sets on a cleared 64 x 64 bitmap.
using PixelSet = std::set<std::pair<int32_t, int32_t>>;

// A pixel counts as painted when its word is not 0, which holds only for a bitmap cleared to 0
// beforehand and a colour that is not itself 0.
PixelSet Painted(const ZBitmap& b) {
  PixelSet s;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != 0) s.insert({x, y});
  return s;
}

// Runs the given drawing on a cleared square bitmap of its own and returns the pixels it set.
// Several draws in one call add up in the same set.
template <typename Draw>
PixelSet PaintedBy(Draw draw, int32_t size = 64) {
  ZBitmap b(size, size);
  b.Fill(ZColor(0));
  ZDrawerToZBitmap drawer(&b);
  draw(drawer);
  return Painted(b);
}

PixelSet PolygonPixels(const std::vector<ZPoint>& p, ZPoint offset = {}) {
  const IntArray a(p);
  return PaintedBy([&](ZDrawer& d) { d.FillPolygon(a, ZColor(0xFFFFFFFFu), kDrawCopy, offset); });
}

PixelSet Rows(std::initializer_list<std::array<int32_t, 3>> runs) {  // {y, first x, last x}
  PixelSet s;
  for (const auto& r : runs)
    for (int32_t x = r[1]; x <= r[2]; ++x) s.insert({x, r[0]});
  return s;
}

// --- the figures

TEST(ZPolygonFillTest, TrianglesPaintTheirFiguresInEitherOrder) {
  struct Case {
    ZPoint a, b, c;
    PixelSet expected;
  };
  PixelSet staircase;  // (1, 1), (9, 1), (1, 9): row y columns 1 .. 10 - y
  for (int32_t y = 1; y <= 9; ++y)
    for (int32_t x = 1; x <= 10 - y; ++x) staircase.insert({x, y});
  PixelSet corner;  // (0, 0), (10, 0), (0, 10): 66 pixels
  for (int32_t y = 0; y <= 10; ++y)
    for (int32_t x = 0; x <= 10 - y; ++x) corner.insert({x, y});
  PixelSet diagonal;
  for (int32_t y = 0; y <= 10; ++y) diagonal.insert({y, y});
  // The listed rows round the left edge up and the right edge down. For (0, 0), (13, 4), (15, 4),
  // row 3 runs from 9.75 to 11.25 and paints 10 to 11. Row 1 runs from 3.25 to 3.75, holds no
  // whole column, and still paints column 4. Points all on one row paint nothing, but a slanted
  // line of points paints one pixel a row.
  const Case cases[] = {
      {{1, 1}, {9, 1}, {1, 9}, staircase},
      {{2, 1},
       {6, 9},
       {7, 9},
       Rows({{1, 2, 2}, {2, 3, 3}, {3, 3, 3}, {4, 4, 4}, {5, 4, 4}, {6, 5, 5}, {7, 5, 5}, {8, 6, 6}, {9, 6, 7}})},
      {{0, 0}, {10, 0}, {0, 10}, corner},
      {{0, 0}, {13, 4}, {15, 4}, Rows({{0, 0, 0}, {1, 4, 4}, {2, 7, 7}, {3, 10, 11}, {4, 13, 15}})},
      {{0, 0}, {5, 5}, {10, 10}, diagonal},
      {{0, 5}, {4, 5}, {9, 5}, {}},
      {{7, 7}, {7, 7}, {7, 7}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaintedBy([&](ZDrawer& d) { d.FillTriangle(c.a, c.b, c.c, ZColor(0xFFFFFFFFu), kDrawCopy); }), c.expected)
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " " << c.c.x << "," << c.c.y;
    // The reversed order turns the outline the other way round; the figure must not depend on it.
    EXPECT_EQ(PaintedBy([&](ZDrawer& d) { d.FillTriangle(c.c, c.b, c.a, ZColor(0xFFFFFFFFu), kDrawCopy); }),
              c.expected);
  }
  // 9 + 8 + ... + 1 = 45 and 11 + 10 + ... + 1 = 66; the counts check the loops that built the
  // expected sets.
  EXPECT_EQ(staircase.size(), 45u);
  EXPECT_EQ(corner.size(), 66u);
}

TEST(ZPolygonFillTest, PolygonsPaintTheirFigures) {
  PixelSet square;
  for (int32_t y = 0; y <= 10; ++y)
    for (int32_t x = 0; x <= 10; ++x) square.insert({x, y});
  // The notch loses columns 4 to 6 of rows 0 to 6 only. Its sides at columns 3 and 7 and its floor
  // at row 7 are outline and stay painted.
  PixelSet u = square;
  for (int32_t y = 0; y <= 6; ++y)
    for (int32_t x = 4; x <= 6; ++x) u.erase({x, y});
  PixelSet full, ring;
  for (int32_t y = 0; y <= 20; ++y)
    for (int32_t x = 0; x <= 20; ++x) {
      full.insert({x, y});
      // The hole is 9 x 9, since the inner outline at 5 and 15 is painted itself.
      if (x < 6 || x > 14 || y < 6 || y > 14) ring.insert({x, y});
    }
  // The square reaches from -5 to 5, and only its part from 0 to 5 lies on the bitmap.
  PixelSet clipped;
  for (int32_t y = 0; y <= 5; ++y)
    for (int32_t x = 0; x <= 5; ++x) clipped.insert({x, y});
  PixelSet moved;
  for (const auto& [x, y] : square) moved.insert({x + 10, y + 20});
  struct Case {
    const char* name;
    std::vector<ZPoint> points;
    ZPoint offset;
    PixelSet expected;
  };
  // The two ring cases differ only in the direction of the inner loop. Run against the outer one
  // it cancels the winding and leaves a hole; run the same way it adds to it and the middle is
  // filled. The link from (0, 0) to (5, 5) is walked both ways and has no effect. Repeating the
  // first point at the end changes nothing either.
  const Case cases[] = {
      {"empty", {}, {}, {}},
      {"one point", {{5, 5}}, {}, {}},
      {"one row", {{1, 4}, {9, 4}, {20, 4}, {3, 4}}, {}, {}},
      {"two points",
       {{2, 1}, {6, 9}},
       {},
       Rows({{1, 2, 2}, {2, 3, 3}, {3, 3, 3}, {4, 4, 4}, {5, 4, 4}, {6, 5, 5}, {7, 5, 5}, {8, 6, 6}, {9, 6, 6}})},
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, square},
      {"square reversed", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, {}, square},
      {"square closed twice", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {}, square},
      {"U", {{0, 0}, {3, 0}, {3, 7}, {7, 7}, {7, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, u},
      {"ring with hole",
       {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {5, 15}, {15, 15}, {15, 5}, {5, 5}},
       {},
       ring},
      {"ring filled",
       {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}},
       {},
       full},
      {"offset", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {10, 20}, moved},
      {"above and left of the clip", {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, {}, clipped},
      {"wholly outside", {{-30, 2}, {-10, 2}, {-10, 20}}, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PolygonPixels(c.points, c.offset), c.expected) << c.name;
  // 11 * 11 = 121, less the 3 * 7 notch is 100; 21 * 21 = 441, less the 81 of the hole is 360.
  EXPECT_EQ(square.size(), 121u);
  EXPECT_EQ(u.size(), 100u);
  EXPECT_EQ(ring.size(), 360u);
  EXPECT_EQ(full.size(), 441u);
}

TEST(ZPolygonFillTest, StarIsFilledToItsCentreAndBlendedOnce) {
  const std::vector<ZPoint> star = {{30, 5}, {45, 50}, {6, 22}, {54, 22}, {15, 50}};
  // The outline winds round the centre twice in the same direction. Counting crossings as odd or
  // even would leave the centre empty.
  EXPECT_TRUE(PolygonPixels(star).count({30, 30}) == 1);
  // Invert and Add: every pixel of the star changed exactly once.
  for (const int mode : {kDrawInvert, kDrawAdd}) {
    ZBitmap b(64, 64), expected(64, 64);
    testsupport::FillPatterned(b, 7, true);
    testsupport::FillPatterned(expected, 7, true);
    const ZColor colour(0xFF402010u);
    ZDrawerToZBitmap(&b).FillPolygon(IntArray(star), colour, Mode(mode), ZPoint{});
    RefFill(expected, ToPos(star), mode, colour);
    EXPECT_TRUE(testsupport::SamePixels(b, expected)) << mode;
    // The reference combines once a pixel: a second pass shows no pixel was
    // skipped or doubled.
    int32_t changed = 0;
    ZBitmap before(64, 64);
    testsupport::FillPatterned(before, 7, true);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) changed += b.Pixel(x, y) != before.Pixel(x, y);
    // A pixel inverted twice would look untouched and be missing from this count, which must equal
    // the number of pixels a plain Copy fill sets.
    EXPECT_EQ(static_cast<size_t>(changed), PolygonPixels(star).size()) << mode;
  }
}

TEST(ZPolygonFillTest, FractionalPointsAreTruncatedTowardZeroAfterTheOffset) {
  // -0.7 becomes 0 and 3.9 becomes 3, which gives 4 x 4 pixels. Rounding to the nearest whole
  // number would reach column and row 4.
  const FloatArray square({{-0.7, -0.7}, {3.9, -0.7}, {3.9, 3.9}, {-0.7, 3.9}});
  PixelSet sixteen;
  for (int32_t y = 0; y <= 3; ++y)
    for (int32_t x = 0; x <= 3; ++x) sixteen.insert({x, y});
  EXPECT_EQ(PaintedBy([&](ZDrawer& d) { d.FillPolygon(square, ZColor(0xFFFFFFFFu), kDrawCopy, ZPoint{}); }), sixteen);
  // 10 - 0.5 = 9.5 lands in column 9.
  const FloatArray left({{-0.5, 0.0}, {-0.5, 4.0}});
  // Truncating before adding the offset would turn -0.5 into 0 and paint column 10. The two points
  // make a vertical line, one pixel in each of rows 10 to 14.
  EXPECT_EQ(PaintedBy([&](ZDrawer& d) {
              d.FillPolygon(left, ZColor(0xFFFFFFFFu), kDrawCopy, ZPoint{10, 10});
            }),
            Rows({{10, 9, 9}, {11, 9, 9}, {12, 9, 9}, {13, 9, 9}, {14, 9, 9}}));
}

TEST(ZPolygonFillTest, ModesOutsideTheTableDrawNothing) {
  const IntArray square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const FloatArray squareF({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // 0 and 27 are the values just outside the range 1 to 26, and -1 would be a negative index into
  // a table.
  for (const int mode : {0, 27, -1}) {
    EXPECT_TRUE(PaintedBy([&](ZDrawer& d) {
                  d.FillPolygon(square, ZColor(0xFFFFFFFFu), Mode(mode), ZPoint{});
                  d.FillPolygon(squareF, ZColor(0xFFFFFFFFu), Mode(mode), ZPoint{});
                  d.FillTriangle({0, 0}, {10, 0}, {0, 10}, ZColor(0xFFFFFFFFu), Mode(mode));
                }).empty())
        << mode;
  }
}

// --- against the reference

TEST(ZPolygonFillTest, RandomPolygonsEqualTheReferenceInEveryMode) {
  // The seed is fixed, so a round that fails comes back when the same build is run again.
  std::mt19937 rng(75);
  // Coordinates reach 50 beyond the 100 x 100 bitmap on each side, so edges enter and leave
  // through all four borders.
  std::uniform_int_distribution<int32_t> coordinate(-50, 150), count(3, 40), mode(1, 26);
  std::uniform_int_distribution<uint32_t> word;
  std::uniform_real_distribution<double> fraction(-0.999, 0.999);
  ZBitmap background(100, 100), got(100, 100), expected(100, 100);
  testsupport::FillPatterned(background, 75, false);
  for (int round = 0; round < 2000; ++round) {
    const int32_t n = count(rng);
    std::vector<ZPoint> ints;
    std::vector<ZPointF> fracs;
    std::vector<Pos> truncated;
    for (int32_t i = 0; i < n; ++i) {
      const ZPointF f{coordinate(rng) + fraction(rng), coordinate(rng) + fraction(rng)};
      fracs.push_back(f);
      ints.push_back({coordinate(rng), coordinate(rng)});
      // Matches what the drawer does to fractional points when the offset is zero: negative values
      // move up towards 0, so -3.4 becomes -3.
      truncated.push_back({static_cast<int64_t>(std::trunc(f.x)), static_cast<int64_t>(std::trunc(f.y))});
    }
    // The remainder of a negative number is negative or zero, so the absolute values taken next
    // bring all four into 0 to 99.
    int32_t l = coordinate(rng) % 100, r = coordinate(rng) % 100, t = coordinate(rng) % 100, u = coordinate(rng) % 100;
    l = std::abs(l), r = std::abs(r), t = std::abs(t), u = std::abs(u);
    // Sorting the pairs keeps the clip from being inside out. Equal values are allowed and give a
    // clip one column or one row wide.
    const ZRect clip{std::min(l, r), std::min(t, u), std::max(l, r), std::max(t, u)};
    uint32_t w = word(rng);
    // Every fifth colour is opaque and every seventh has alpha 0. In rounds divisible by 35 the
    // second line wins, so these are transparent.
    if (round % 5 == 0) w |= 0xFF000000u;
    if (round % 7 == 0) w &= 0x00FFFFFFu;
    const ZColor colour(w);
    // The reference's pixels once a polygon; every polygon in one mode,
    // the first forty in all of them.
    using Covered = std::vector<std::pair<int32_t, int32_t>>;
    const Covered intPixels = ZPolygonFillModel::RefCovered(clip, ToPos(ints));
    const Covered fracPixels = ZPolygonFillModel::RefCovered(clip, truncated);
    // The first three points always exist, as the point count is never below 3.
    const Covered triPixels = ZPolygonFillModel::RefCovered(clip, ToPos({ints[0], ints[1], ints[2]}));
    const IntArray ia(ints);
    const FloatArray fa(fracs);
    const int first = round < 40 ? 1 : mode(rng);
    const int last = round < 40 ? 26 : first;
    for (int m = first; m <= last; ++m) {
      // Restores both bitmaps, draws with the drawer into one and paints the reference pixels into
      // the other. A failed assertion leaves only this lambda, so the other shapes and modes are
      // still tried.
      const auto check = [&](const char* what, const Covered& covered, auto draw) {
        CopyPixels(got, background);
        CopyPixels(expected, background);
        // Only the drawer's bitmap needs the clip; the covered pixels were already computed within
        // it.
        got.SetClipRect(clip);
        ZDrawerToZBitmap drawer(&got);
        draw(drawer);
        ZPolygonFillModel::RefPaint(expected, covered, m, colour);
        ASSERT_EQ(std::memcmp(got.Pixels(), expected.Pixels(), 100 * 100 * 4), 0)
            << what << " round " << round << " mode " << m;
      };
      check("integer", intPixels, [&](ZDrawer& d) { d.FillPolygon(ia, colour, Mode(m), ZPoint{}); });
      check("fractional", fracPixels, [&](ZDrawer& d) { d.FillPolygon(fa, colour, Mode(m), ZPoint{}); });
      check("triangle", triPixels, [&](ZDrawer& d) { d.FillTriangle(ints[0], ints[1], ints[2], colour, Mode(m)); });
    }
  }
}

TEST(ZPolygonFillTest, PolygonsOfThousandsOfPointsEqualTheReference) {
  // More edges than the sort keeps on the stack, and hundreds active a row.
  std::mt19937 rng(9000);
  std::uniform_int_distribution<int32_t> coordinate(-20, 120);
  std::vector<ZPoint> points;
  // There are only 141 * 141 possible positions for 9000 points, so repeated points and level
  // edges are likely among them.
  for (int32_t i = 0; i < 9000; ++i) points.push_back({coordinate(rng), coordinate(rng)});
  ZBitmap got(100, 100), expected(100, 100);
  testsupport::FillPatterned(got, 5, true);
  testsupport::FillPatterned(expected, 5, true);
  const ZColor colour(0x80FF8040u);
  // At half alpha a pixel blended twice differs from one blended once, so overlapping parts of the
  // polygon must still be painted in a single pass.
  ZDrawerToZBitmap(&got).FillPolygon(IntArray(points), colour, kDrawAlphaBlend, ZPoint{});
  RefFill(expected, ToPos(points), kDrawAlphaBlend, colour);
  EXPECT_TRUE(testsupport::SamePixels(got, expected));
}

// --- bad input

TEST(ZPolygonFillTest, FarPointsAreReachedInOneStepAndClampedIntoRange) {
  const ZColor colour(0xFFFFFFFFu);
  // A point two billion rows above: the pixels of the reference, at once.
  {
    // The far y still fits in 32 bits, and so does its distance of 2000000050 to the lowest point.
    // Stepping down row by row from there would take two billion steps before the bitmap begins.
    const std::vector<ZPoint> spike = {{20, -2000000000}, {60, 50}, {5, 40}};
    ZBitmap got(64, 64), expected(64, 64);
    got.Fill(ZColor(0));
    expected.Fill(ZColor(0));
    ZDrawerToZBitmap(&got).FillPolygon(IntArray(spike), colour, kDrawCopy, ZPoint{});
    RefFill(expected, ToPos(spike), kDrawCopy, colour);
    EXPECT_TRUE(testsupport::SamePixels(got, expected));
    // Guards against both bitmaps being equal only because nothing was drawn.
    EXPECT_FALSE(Painted(got).empty());
  }
  // x = 10^6 paints as the edge of the fixed-point range does.
  const auto wide = [](double x) { return std::vector<ZPointF>{{10.0, 10.0}, {x, 10.0}, {x, 20.0}, {10.0, 20.0}}; };
  const FloatArray far(wide(1e6)), edge(wide(32767.0));
  const PixelSet farPixels = PaintedBy([&](ZDrawer& d) { d.FillPolygon(far, colour, kDrawCopy, ZPoint{}); });
  EXPECT_EQ(farPixels, PaintedBy([&](ZDrawer& d) { d.FillPolygon(edge, colour, kDrawCopy, ZPoint{}); }));
  // The right side is beyond the bitmap in both cases, so each row runs from column 10 to the last
  // one, 63.
  EXPECT_EQ(farPixels, Rows({{10, 10, 63},
                             {11, 10, 63},
                             {12, 10, 63},
                             {13, 10, 63},
                             {14, 10, 63},
                             {15, 10, 63},
                             {16, 10, 63},
                             {17, 10, 63},
                             {18, 10, 63},
                             {19, 10, 63},
                             {20, 10, 63}}));
  const IntArray farInt({{10, 10}, {1000000, 10}, {1000000, 20}, {10, 20}});
  // The integer overload must clamp to the same limit as the fractional one.
  EXPECT_EQ(PaintedBy([&](ZDrawer& d) { d.FillPolygon(farInt, colour, kDrawCopy, ZPoint{}); }), farPixels);
  // An offset that would overflow 32 bits is clamped too: the edge at
  // x = 32767 lies right of the bitmap.
  EXPECT_TRUE(PaintedBy([&](ZDrawer& d) { d.FillPolygon(farInt, colour, kDrawCopy, ZPoint{INT32_MAX, 0}); }).empty());
}

TEST(ZPolygonFillTest, PointsThatAreNotFiniteDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Covers NaN in either coordinate and infinity of either sign. The other three points would fill
  // a large triangle by themselves, so an empty result means the whole polygon was dropped, not
  // just the bad point.
  for (const ZPointF bad : {ZPointF{nan, 5.0}, ZPointF{5.0, nan}, ZPointF{inf, 5.0}, ZPointF{5.0, -inf}}) {
    const FloatArray p({{0.0, 0.0}, {40.0, 0.0}, bad, {0.0, 40.0}});
    EXPECT_TRUE(PaintedBy([&](ZDrawer& d) { d.FillPolygon(p, ZColor(0xFFFFFFFFu), kDrawCopy, ZPoint{}); }).empty());
  }
}

}  // namespace ZPolygonFillTest
