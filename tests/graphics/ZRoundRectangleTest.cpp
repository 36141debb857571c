// Rounded-rectangle outlines and fills of the software drawer: their
// figures, their visits (Add counts them), clipping against a per-pixel
// restatement, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZRoundShapeModel.h"

namespace ZRoundRectangleTest {

constexpr uint32_t kInk = 0xFF112233u;  // opaque: under Copy the alpha byte is the coverage
constexpr uint32_t kOne = 0xFF010101u;  // opaque Add of 1 a channel: the blue byte counts visits

using CoverageMap = std::map<std::pair<int32_t, int32_t>, int>;  // (x, y) -> coverage

// The coverage (or, for Add of kOne, the visit count) of every pixel a
// drawing changed on a cleared 64 x 64 bitmap.
template <typename Draw>
CoverageMap Drawn(Draw draw, bool counts = false) {
  ZBitmap b(64, 64);
  b.Fill(ZColor(0));
  ZDrawerToZBitmap drawer(&b);
  draw(drawer, b);
  CoverageMap m;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x)
      if (b.Pixel(x, y) != 0) m[{x, y}] = static_cast<int>(counts ? b.Pixel(x, y) & 0xFF : b.Pixel(x, y) >> 24);
  return m;
}

CoverageMap Outline(ZRect rect, int32_t radius) {
  return Drawn([&](ZDrawer& d, ZBitmap&) { d.RoundRectangle(rect, radius, ZColor(kInk), kDrawCopy); });
}
CoverageMap OutlineVisits(ZRect rect, int32_t radius) {
  return Drawn([&](ZDrawer& d, ZBitmap&) { d.RoundRectangle(rect, radius, ZColor(kOne), kDrawAdd); }, true);
}
CoverageMap Fill(ZRect rect, int32_t radius) {
  return Drawn([&](ZDrawer& d, ZBitmap&) { d.FillRoundRectangle(rect, radius, ZColor(kInk), kDrawCopy); });
}
CoverageMap FillVisits(ZRect rect, int32_t radius) {
  return Drawn([&](ZDrawer& d, ZBitmap&) { d.FillRoundRectangle(rect, radius, ZColor(kOne), kDrawAdd); }, true);
}

CoverageMap PlainBorder(ZRect r) {
  CoverageMap m;
  for (int32_t x = r.left; x <= r.right; ++x) m[{x, r.top}] = m[{x, r.bottom}] = 255;
  for (int32_t y = r.top; y <= r.bottom; ++y) m[{r.left, y}] = m[{r.right, y}] = 255;
  return m;
}

CoverageMap Every(ZRect r, int value) {
  CoverageMap m;
  for (int32_t y = r.top; y <= r.bottom; ++y)
    for (int32_t x = r.left; x <= r.right; ++x) m[{x, y}] = value;
  return m;
}

// --- outlines

TEST(ZRoundRectangleTest, OutlineWithoutRadiusIsThePlainBorderOnce) {
  const ZRect rects[] = {{10, 10, 30, 20}, {10, 10, 30, 10}, {10, 10, 10, 20}, {12, 12, 12, 12}, {5, 5, 6, 6}};
  for (const ZRect& r : rects)
    for (const int32_t radius : {0, -1, -100}) {
      CoverageMap once = PlainBorder(r);
      for (auto& [p, v] : once) v = 1;
      EXPECT_EQ(OutlineVisits(r, radius), once) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
      EXPECT_EQ(Outline(r, radius), PlainBorder(r));
    }
}

// The figures of the rounded corners: (a, b, coverage) a columns and b
// rows out from a corner's centre, each also as (b, a), in all four
// corners; the straight edges between at 255.
TEST(ZRoundRectangleTest, OutlineCornerFigures) {
  struct Octant {
    int32_t a, b;
    int coverage;
  };
  struct Case {
    int32_t radius;
    std::vector<Octant> figure;
  };
  const Case cases[] = {
      {1, {{1, 1, 0}}},
      {2, {{1, 2, 186}, {1, 1, 69}}},
      {3, {{1, 3, 211}, {1, 2, 44}, {2, 3, 60}, {2, 2, 195}}},
      {4, {{1, 4, 222}, {1, 3, 33}, {2, 4, 118}, {2, 3, 137}, {3, 3, 164}}},
  };
  const ZRect rect{8, 10, 40, 30};
  for (const Case& c : cases) {
    const int32_t r = c.radius;
    CoverageMap expected;
    for (int32_t x = rect.left + r; x <= rect.right - r; ++x) expected[{x, rect.top}] = expected[{x, rect.bottom}] = 255;
    for (int32_t y = rect.top + r; y <= rect.bottom - r; ++y)
      expected[{rect.left, y}] = expected[{rect.right, y}] = 255;
    for (const Octant& o : c.figure)
      for (const auto& [a, b] : {std::pair{o.a, o.b}, std::pair{o.b, o.a}}) {
        expected[{rect.right - r + a, rect.bottom - r + b}] = o.coverage;
        expected[{rect.right - r + a, rect.top + r - b}] = o.coverage;
        expected[{rect.left + r - a, rect.bottom - r + b}] = o.coverage;
        expected[{rect.left + r - a, rect.top + r - b}] = o.coverage;
      }
    EXPECT_EQ(Outline(rect, r), expected) << "radius " << r;
  }
}

TEST(ZRoundRectangleTest, OutlineRadiusIsClampedToTheRectangle) {
  const ZRect tenBySix{10, 10, 19, 15};
  const CoverageMap two = Outline(tenBySix, 2);
  for (const int32_t radius : {3, 4, 100, 46340}) EXPECT_EQ(Outline(tenBySix, radius), two) << radius;
  EXPECT_NE(Outline(tenBySix, 1), two);
}

// A square 2r + 1 wide drawn with radius r is the circle of radius r, visit
// for visit: its end pixels are the circle's axis pixels in the same order.
TEST(ZRoundRectangleTest, OddSquareOutlineIsTheCircle) {
  for (int32_t r = 1; r <= 30; ++r) {
    const ZRect square{32 - r, 32 - r, 32 + r, 32 + r};
    for (const uint32_t colour : {0xFF404040u, 0x80FFFFFFu}) {
      const auto rounded =
          Drawn([&](ZDrawer& d, ZBitmap&) { d.RoundRectangle(square, r, ZColor(colour), kDrawInvert); });
      const auto circle = Drawn([&](ZDrawer& d, ZBitmap&) { d.Circle(ZPoint{32, 32}, r, ZColor(colour), kDrawInvert); });
      EXPECT_EQ(rounded, circle) << "radius " << r;
    }
    EXPECT_EQ(OutlineVisits(square, r),
              Drawn([&](ZDrawer& d, ZBitmap&) { d.Circle(ZPoint{32, 32}, r, ZColor(kOne), kDrawAdd); }, true))
        << "radius " << r;
  }
}

TEST(ZRoundRectangleTest, ThinOutlinesVisitTheirEndsSeveralTimes) {
  struct Case {
    const char* name;
    ZRect rect;
    CoverageMap visits;
  };
  CoverageMap column, row, square;
  for (int32_t y = 10; y < 15; ++y) column[{20, y}] = 2;
  column[{20, 10}] = 3;
  column[{20, 15}] = 3;
  for (int32_t x = 10; x < 17; ++x) row[{x, 20}] = 2;
  row[{10, 20}] = 3;
  row[{17, 20}] = 3;
  square = {{{10, 10}, 2}, {{11, 10}, 2}, {{10, 11}, 2}, {{11, 11}, 2}};
  const Case cases[] = {
      {"one pixel wide", {20, 10, 20, 15}, column},
      {"one pixel high", {10, 20, 17, 20}, row},
      {"a single pixel", {30, 30, 30, 30}, {{{30, 30}, 4}}},
      {"two by two", {10, 10, 11, 11}, square},
  };
  for (const Case& c : cases)
    for (const int32_t radius : {1, 2, 1000}) EXPECT_EQ(OutlineVisits(c.rect, radius), c.visits) << c.name;
}

// The interface takes the rectangle by value: a rectangle given with its
// corners the wrong way round draws as its ordered form, in both shapes;
// mode 0 draws nothing either way.
TEST(ZRoundRectangleTest, InvertedRectanglesDrawOrdered) {
  const ZRect ordered{10, 12, 40, 30};
  const ZRect inverted{40, 30, 10, 12};
  for (const int32_t radius : {-1, 0, 3, 8}) {
    EXPECT_EQ(Outline(inverted, radius), Outline(ordered, radius)) << radius;
    EXPECT_EQ(Fill(inverted, radius), Fill(ordered, radius)) << radius;
    EXPECT_TRUE(Drawn([&](ZDrawer& d, ZBitmap&) {
                  d.RoundRectangle(inverted, radius, ZColor(kInk), static_cast<ZDrawMode>(0));
                  d.FillRoundRectangle(inverted, radius, ZColor(kInk), static_cast<ZDrawMode>(0));
                  d.FillRoundRectangle(inverted, radius, ZColor(kInk), static_cast<ZDrawMode>(27));
                }).empty());
  }
}

TEST(ZRoundRectangleTest, ClipKeepsExactlyTheInsideVisitsOfTheOutline) {
  // Add over grey: the coverage shows in the channels, repeated visits too.
  std::mt19937 rng(7678);
  std::uniform_int_distribution<int32_t> at(-8, 71), radii(-2, 30);
  for (int trial = 0; trial < 300; ++trial) {
    const ZRect rect{at(rng), at(rng), at(rng), at(rng)};
    const int32_t radius = radii(rng);
    const ZRect clip{at(rng), at(rng), at(rng), at(rng)};
    ZBitmap whole(64, 64), cut(64, 64);
    whole.Fill(ZColor(0x80404040u));
    cut.Fill(ZColor(0x80404040u));
    cut.SetClipRect(clip);
    const ZRect within = cut.GetClip();
    ZDrawerToZBitmap(&whole).RoundRectangle(rect, radius, ZColor(0xFF302010u), kDrawAdd);
    ZDrawerToZBitmap(&cut).RoundRectangle(rect, radius, ZColor(0xFF302010u), kDrawAdd);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x)
        ASSERT_EQ(cut.Pixel(x, y), within.Contains(x, y) ? whole.Pixel(x, y) : 0x80404040u)
            << "trial " << trial << " at " << x << ", " << y;
  }
}

// --- fills

// The top-left corner's rows from column left rightwards, mirrored into
// the other three corners; -1 is a pixel not visited, and the rest of each
// row, like every pixel beyond the corners, gets 255.
TEST(ZRoundRectangleTest, FillCornerTable) {
  const std::vector<std::vector<std::vector<int>>> table = {
      {},
      {{149}, {255}},
      {{44, 195}, {195}, {255}},
      {{-1, 101, 214}, {101}, {214}, {255}},
      {{-1, -1, 135, 224}, {0}, {135}, {224}, {255}},
      {{-1, -1, 43, 157, 230}, {-1, 88}, {43}, {157}, {230}, {255}},
  };
  const ZRect rect{6, 9, 45, 33};
  for (int32_t r = 1; r <= 5; ++r) {
    CoverageMap expected = Every(rect, 255);
    for (size_t k = 0; k < table[r].size(); ++k)
      for (size_t q = 0; q < table[r][k].size(); ++q) {
        const int v = table[r][k][q];
        const auto dx = static_cast<int32_t>(q), dy = static_cast<int32_t>(k);
        for (const auto& p : {std::pair{rect.left + dx, rect.top + dy}, std::pair{rect.right - dx, rect.top + dy},
                              std::pair{rect.left + dx, rect.bottom - dy}, std::pair{rect.right - dx, rect.bottom - dy}}) {
          if (v < 0) {
            expected.erase(p);
          } else {
            expected[p] = v;
          }
        }
      }
    EXPECT_EQ(Fill(rect, r), expected) << "radius " << r;
  }
  // The half extents behind the table.
  const std::vector<std::vector<int64_t>> extents = {
      {}, {1, 1}, {2, 2, 2}, {3, 3, 3, 2}, {4, 4, 4, 4, 2}, {5, 5, 5, 5, 4, 3}};
  for (int64_t r = 1; r <= 5; ++r)
    for (int64_t d = 0; d <= r; ++d)
      EXPECT_EQ(ZRoundShapeModel::HalfExtent(r, d), extents[r][d]) << "r " << r << " d " << d;
}

TEST(ZRoundRectangleTest, FillSmallCases) {
  // 3 x 3 with any radius: the corners at 149.
  CoverageMap threeByThree = Every({20, 20, 22, 22}, 255);
  threeByThree[{20, 20}] = threeByThree[{22, 20}] = threeByThree[{20, 22}] = threeByThree[{22, 22}] = 149;
  for (const int32_t radius : {1, 2, 50}) EXPECT_EQ(Fill({20, 20, 22, 22}, radius), threeByThree) << radius;
  // Plain rectangles, every pixel once: a radius of 0 or below, and
  // rectangles too thin for a corner.
  struct Case {
    const char* name;
    ZRect rect;
    int32_t radius;
  };
  const Case cases[] = {
      {"two by five", {10, 10, 11, 14}, 7},     {"one pixel", {30, 30, 30, 30}, 3},
      {"one pixel high", {5, 40, 50, 40}, 9},   {"radius 0", {10, 10, 40, 30}, 0},
      {"negative radius", {10, 10, 40, 30}, -4}, {"very negative", {10, 10, 40, 30}, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillVisits(c.rect, c.radius), Every(c.rect, 1)) << c.name;
    EXPECT_EQ(Fill(c.rect, c.radius), Every(c.rect, 255)) << c.name;
  }
}

// Random rectangles, radii and clips against the per-pixel restatement:
// exact coverage under Copy, each pixel once under Add (with a colour that
// would show a second visit), and AlphaBlend never touching an alpha byte.
TEST(ZRoundRectangleTest, FillMatchesThePerPixelRestatement) {
  std::mt19937 rng(7677);
  std::uniform_int_distribution<int32_t> at(-8, 71), radii(-3, 40);
  for (int trial = 0; trial < 600; ++trial) {
    const ZRect rect = ZRect::Normalized({at(rng), at(rng), at(rng), at(rng)});
    const int32_t radius = radii(rng);
    const ZRect clip{at(rng), at(rng), at(rng), at(rng)};
    // The drawer lowers the radius to (min(w, h) - 1) / 2.
    const int32_t most = (std::min(rect.Width(), rect.Height()) - 1) / 2;
    const int32_t handed = std::min(radius, most);
    ZBitmap copy(64, 64), add(64, 64), blend(64, 64);
    copy.Fill(ZColor(0));
    add.Fill(ZColor(0xFF000000u));
    for (int32_t i = 0; i < 64 * 64; ++i) blend.Pixels()[i] = static_cast<uint32_t>(i) * 2654435761u;
    for (ZBitmap* b : {&copy, &add, &blend}) b->SetClipRect(clip);
    const ZRect used = copy.GetClip();
    ZDrawerToZBitmap(&copy).FillRoundRectangle(rect, radius, ZColor(kInk), kDrawCopy);
    ZDrawerToZBitmap(&add).FillRoundRectangle(rect, radius, ZColor(0xFF404040u), kDrawAdd);
    ZDrawerToZBitmap(&blend).FillRoundRectangle(rect, radius, ZColor(0xFF8040C0u), kDrawAlphaBlend);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const int c = ZRoundShapeModel::RoundRectCoverage(rect, handed, used, x, y);
        ASSERT_EQ(copy.Pixel(x, y), c < 0 ? 0u : (static_cast<uint32_t>(c) << 24 | (kInk & 0xFFFFFFu))) << "trial " << trial << " at " << x << ", " << y;
        const uint32_t added = c < 0 ? 0u : (65u * static_cast<uint32_t>(c)) >> 8;
        ASSERT_EQ(add.Pixel(x, y), 0xFF000000u | added * 0x010101u) << "trial " << trial << " at " << x << ", " << y;
        ASSERT_EQ(blend.Pixel(x, y) >> 24, ((static_cast<uint32_t>(y * 64 + x) * 2654435761u) >> 24)) << "trial " << trial << " at " << x << ", " << y;
      }
  }
}

// --- bad input

TEST(ZRoundRectangleTest, BadInputDrawsOnlyDefinedPixels) {
  const ZRect widest{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  const ZRect all{0, 0, 63, 63};
  // A radius beyond 32767 after the clamp draws nothing; one below it
  // leaves the bitmap inside the straight part.
  EXPECT_TRUE(Fill(widest, 100000).empty());
  EXPECT_TRUE(Outline(widest, 100000).empty());
  EXPECT_EQ(Fill(widest, 30000), Every(all, 255));
  EXPECT_EQ(FillVisits(widest, 30000), Every(all, 1));
  EXPECT_TRUE(Outline(widest, 30000).empty());
  EXPECT_EQ(Fill(widest, -1), Every(all, 255));
  EXPECT_TRUE(Outline({INT32_MIN, 10, INT32_MAX, 20}, 0).size() == 2u * 64u);
  // A clip one pixel wide through the corner and the straight part.
  const ZRect rect{10, 10, 50, 40};
  for (const int32_t column : {10, 12, 30}) {
    const ZRect clip{column, 0, column, 63};
    CoverageMap fullFill, fullOutline;
    for (const auto& [p, v] : Fill(rect, 9))
      if (p.first == column) fullFill[p] = v;
    for (const auto& [p, v] : Outline(rect, 9))
      if (p.first == column) fullOutline[p] = v;
    EXPECT_EQ(Drawn([&](ZDrawer& d, ZBitmap& b) {
                b.SetClipRect(clip);
                d.FillRoundRectangle(rect, 9, ZColor(kInk), kDrawCopy);
              }),
              fullFill)
        << column;
    EXPECT_EQ(Drawn([&](ZDrawer& d, ZBitmap& b) {
                b.SetClipRect(clip);
                d.RoundRectangle(rect, 9, ZColor(kInk), kDrawCopy);
              }),
              fullOutline)
        << column;
  }
}

}  // namespace ZRoundRectangleTest
