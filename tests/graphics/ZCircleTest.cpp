// Circle outlines and filled discs of the software drawer: their figures,
// the invariants of the outline walk, the disc against a per-pixel
// restatement and against its area, clipping and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZRoundShapeModel.h"

namespace ZCircleTest {

constexpr uint32_t kInk = 0xFF112233u;  // opaque: under Copy the alpha byte is the coverage
constexpr ZPoint kCentre{32, 32};

// What a Copy drawing left: the coverage of each visited pixel by offset
// from the centre (a visit at coverage 0 leaves the colour's channels).
using CoverageMap = std::map<std::pair<int32_t, int32_t>, int>;

template <typename Draw>
CoverageMap CoverageOf(Draw draw, int32_t size = 64, ZPoint centre = kCentre) {
  ZBitmap b(size, size);
  b.Fill(ZColor(0));
  ZDrawerToZBitmap drawer(&b);
  draw(drawer, b);
  CoverageMap m;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x)
      if (b.Pixel(x, y) != 0) m[{x - centre.x, y - centre.y}] = static_cast<int>(b.Pixel(x, y) >> 24);
  return m;
}

CoverageMap OutlineOf(int32_t r) {
  return CoverageOf([&](ZDrawer& d, ZBitmap&) { d.Circle(kCentre, r, ZColor(kInk), kDrawCopy); });
}
CoverageMap DiscOf(int32_t r) {
  return CoverageOf([&](ZDrawer& d, ZBitmap&) { d.FillCircle(kCentre, r, ZColor(kInk), kDrawCopy); });
}

// A figure given as (a, b, coverage) for the first octant: each stands for
// (±a, ±b) and, unless it lies on an axis or the diagonal, (±b, ±a) too.
struct Octant {
  int32_t a, b;
  int coverage;
};

CoverageMap EightFold(const std::vector<Octant>& figure) {
  CoverageMap m;
  for (const Octant& o : figure)
    for (const int sx : {-1, 1})
      for (const int sy : {-1, 1}) {
        m[{sx * o.a, sy * o.b}] = o.coverage;
        m[{sx * o.b, sy * o.a}] = o.coverage;
      }
  return m;
}

TEST(ZCircleTest, OutlineFigures) {
  struct Case {
    int32_t radius;
    std::vector<Octant> figure;
  };
  const Case cases[] = {
      {1, {{0, 1, 255}, {1, 1, 0}}},
      {2, {{0, 2, 255}, {1, 2, 186}, {1, 1, 69}}},
      {3, {{0, 3, 255}, {1, 3, 211}, {1, 2, 44}, {2, 3, 60}, {2, 2, 195}}},
      {4, {{0, 4, 255}, {1, 4, 222}, {1, 3, 33}, {2, 4, 118}, {2, 3, 137}, {3, 3, 164}}},
  };
  for (const Case& c : cases) EXPECT_EQ(OutlineOf(c.radius), EightFold(c.figure)) << "radius " << c.radius;
}

TEST(ZCircleTest, RadiusFiveIsOneOfItsThreeOutcomes) {
  // Steps 1 and 2 hold for every estimate; the steps that meet 4 and 3 as
  // exact roots differ by the processor's estimate.
  const std::vector<Octant> common = {{0, 5, 255}, {1, 5, 229}, {1, 4, 26}, {2, 5, 148}, {2, 4, 107}};
  std::vector<Octant> exact = common, fourLow = common;
  exact.insert(exact.end(), {{3, 4, 255}, {3, 5, 0}, {4, 4, 0}});
  fourLow.insert(fourLow.end(), {{3, 4, 254}, {3, 3, 1}});
  CoverageMap threeLow = EightFold(common);
  for (const int sx : {-1, 1})
    for (const int sy : {-1, 1}) {
      threeLow[{sx * 3, sy * 4}] = 255;
      threeLow[{sx * 3, sy * 5}] = 0;
      threeLow[{sx * 5, sy * 3}] = 0;
      threeLow[{sx * 4, sy * 3}] = 254;
    }
  const CoverageMap got = OutlineOf(5);
  EXPECT_TRUE(got == EightFold(exact) || got == EightFold(fourLow) || got == threeLow);
}

TEST(ZCircleTest, RadiusZeroAppliesTheOperationFourTimesToTheCentre) {
  struct Case {
    const char* name;
    ZDrawMode mode;
    uint32_t colour, before, after;
  };
  const Case cases[] = {
      {"Add four times", kDrawAdd, 0xFF0A141Eu, 0x80010203u, 0x8029527Bu},  // each channel + ((s + 1) * 255) >> 8 = s
      {"opaque Invert four times is back at the start", kDrawInvert, 0xFF000000u, 0x80123456u, 0x80123456u},
      {"Copy", kDrawCopy, 0xC0123456u, 0x80FFFFFFu, 0xC0123456u},
  };
  for (const Case& c : cases) {
    ZBitmap b(64, 64);
    b.Fill(ZColor(0x01020304u));
    b.SetPixel(32, 32, c.before);
    ZDrawerToZBitmap drawer(&b);
    drawer.Circle(kCentre, 0, ZColor(c.colour), c.mode);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x)
        ASSERT_EQ(b.Pixel(x, y), x == 32 && y == 32 ? c.after : 0x01020304u) << c.name << " at " << x << ", " << y;
  }
}

// For r from 6 to 300, each step of the walk before the diagonal owns the
// lower half of its column x + i: an inner pixel and the outer pixel below
// it, carrying 255 together, whose coverage-weighted offset is the ideal
// crossing sqrt(r^2 - i^2). Where that is a whole number k the estimate
// decides between (k: 255, k + 1: 0) and (k - 1: 1, k: 254), nothing else.
// The whole outline is mirror-symmetric about both axes.
TEST(ZCircleTest, OutlineStepsShareTheirCoverageAtTheIdealCrossing) {
  for (int32_t r = 6; r <= 300; ++r) {
    const int32_t size = 2 * r + 5, c = r + 2;
    ZBitmap b(size, size);
    b.Fill(ZColor(0));
    ZDrawerToZBitmap drawer(&b);
    drawer.Circle(ZPoint{c, c}, r, ZColor(kInk), kDrawCopy);
    const uint32_t* p = b.Pixels();
    int64_t asymmetric = -1;
    for (int32_t y = 0; y < size && asymmetric < 0; ++y)
      for (int32_t x = 0; x < size; ++x) {
        const uint32_t v = p[y * size + x];
        if (v != p[y * size + 2 * c - x] || v != p[(2 * c - y) * size + x]) {
          asymmetric = int64_t{y} * size + x;
          break;
        }
      }
    ASSERT_EQ(asymmetric, -1) << "r " << r;
    for (int32_t i = 1; i + 2 < r / std::sqrt(2.0); ++i) {
      std::vector<std::pair<int32_t, int>> plots;  // (offset, coverage)
      for (int32_t y = c + 1; y < size; ++y)
        if (b.Pixel(c + i, y) != 0) plots.push_back({y - c, static_cast<int>(b.Pixel(c + i, y) >> 24)});
      ASSERT_EQ(plots.size(), 2u) << "r " << r << " i " << i;
      ASSERT_EQ(plots[1].first, plots[0].first + 1) << "r " << r << " i " << i;
      const int inner = plots[0].second, outer = plots[1].second;
      EXPECT_EQ(inner + outer, 255) << "r " << r << " i " << i;
      const int64_t d = int64_t{r} * r - int64_t{i} * i;
      const auto k = static_cast<int32_t>(std::llround(std::sqrt(static_cast<double>(d))));
      if (int64_t{k} * k == d) {
        const bool exact = plots[0].first == k && inner == 255;
        const bool low = plots[0].first == k - 1 && inner == 1;
        EXPECT_TRUE(exact || low) << "r " << r << " i " << i << ": " << plots[0].first << " at " << inner;
      } else {
        const double weighted = plots[0].first + outer / 255.0;
        EXPECT_NEAR(weighted, std::sqrt(static_cast<double>(d)), 0.01) << "r " << r << " i " << i;
      }
    }
  }
}

TEST(ZCircleTest, ClipKeepsExactlyTheInsidePlots) {
  // Add over grey: the coverage shows in the channels, a second visit too.
  std::mt19937 rng(76);
  std::uniform_int_distribution<int32_t> at(-10, 74);
  for (int trial = 0; trial < 200; ++trial) {
    const int32_t r = trial % 40;
    const ZPoint centre{at(rng), at(rng)};
    const ZRect clip{at(rng), at(rng), at(rng), at(rng)};
    ZBitmap whole(64, 64), cut(64, 64);
    whole.Fill(ZColor(0x80404040u));
    cut.Fill(ZColor(0x80404040u));
    cut.SetClipRect(clip);
    const ZRect within = cut.GetClip();
    ZDrawerToZBitmap(&whole).Circle(centre, r, ZColor(0xFF605040u), kDrawAdd);
    ZDrawerToZBitmap(&cut).Circle(centre, r, ZColor(0xFF605040u), kDrawAdd);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x)
        ASSERT_EQ(cut.Pixel(x, y), within.Contains(x, y) ? whole.Pixel(x, y) : 0x80404040u)
            << "trial " << trial << " at " << x << ", " << y;
  }
}

// --- filled discs

TEST(ZCircleTest, DiscFigures) {
  EXPECT_TRUE(DiscOf(0).empty());
  EXPECT_TRUE(DiscOf(-3).empty());
  struct Case {
    int32_t radius;
    std::vector<std::vector<int>> rows;  // from the top row down, left to right
  };
  const Case cases[] = {
      {1, {{149, 255, 149}, {255, 255, 255}, {149, 255, 149}}},
      {2,
       {{195, 255, 195},
        {195, 255, 255, 255, 195},
        {255, 255, 255, 255, 255},
        {195, 255, 255, 255, 195},
        {195, 255, 195}}},
      {3,
       {{101, 214, 255, 214, 101},
        {101, 255, 255, 255, 255, 255, 101},
        {214, 255, 255, 255, 255, 255, 214},
        {255, 255, 255, 255, 255, 255, 255},
        {214, 255, 255, 255, 255, 255, 214},
        {101, 255, 255, 255, 255, 255, 101},
        {101, 214, 255, 214, 101}}},
  };
  for (const Case& c : cases) {
    CoverageMap expected;
    for (size_t k = 0; k < c.rows.size(); ++k) {
      const auto i = static_cast<int32_t>(k) - c.radius;
      const auto half = static_cast<int32_t>(c.rows[k].size() / 2);
      for (int32_t j = -half; j <= half; ++j) expected[{j, i}] = c.rows[k][static_cast<size_t>(j + half)];
    }
    EXPECT_EQ(DiscOf(c.radius), expected) << "radius " << c.radius;
  }
  // Radius 20: the bottom row, and row -19 as a rim row.
  const CoverageMap disc = DiscOf(20);
  const int bottom[] = {154, 198, 230, 249, 255, 249, 230, 198, 154};
  for (int32_t j = -5; j <= 5; ++j) {
    const auto it = disc.find({j, 20});
    if (j < -4 || j > 4) {
      EXPECT_TRUE(it == disc.end()) << j;
    } else {
      ASSERT_TRUE(it != disc.end()) << j;
      EXPECT_EQ(it->second, bottom[j + 4]) << j;
    }
  }
  for (int32_t j = -9; j <= 9; ++j) {
    const auto it = disc.find({j, -19});
    if (j < -8 || j > 8) {
      EXPECT_TRUE(it == disc.end()) << j;
    } else {
      ASSERT_TRUE(it != disc.end()) << j;
      EXPECT_EQ(it->second, j == -8 || j == 8 ? 98 : 255) << j;
    }
  }
}

TEST(ZCircleTest, ClippedDiscRowsChangeKind) {
  const auto rowOf = [](int32_t r, ZRect clip, int32_t i) {
    const CoverageMap m = CoverageOf([&](ZDrawer& d, ZBitmap& b) {
      b.SetClipRect(clip);
      d.FillCircle(kCentre, r, ZColor(kInk), kDrawCopy);
    });
    std::map<int32_t, int> row;
    for (const auto& [p, v] : m)
      if (p.second == i) row[p.first] = v;
    return row;
  };
  // The clip's top on row -19 makes it the first row, a full row: the
  // pixels 7 left and right of the centre lie beyond 20.
  for (const auto& clip : {ZRect{0, 32 - 19, 63, 63}, ZRect{0, 0, 63, 32 + 19}}) {
    const int32_t i = clip.top == 0 ? 19 : -19;
    const std::map<int32_t, int> row = rowOf(20, clip, i);
    ASSERT_EQ(row.size(), 17u);
    for (const auto& [j, v] : row) EXPECT_EQ(v, j == -8 || j == 8 ? 98 : (j == -7 || j == 7 ? 192 : 255)) << j;
  }
  // On the centre row every pixel lies within r: 255 across, whichever
  // kind of row it is.
  for (const auto& clip : {ZRect{0, 32, 63, 63}, ZRect{0, 0, 63, 32}}) {
    const std::map<int32_t, int> row = rowOf(20, clip, 0);
    ASSERT_EQ(row.size(), 41u);
    for (const auto& [j, v] : row) EXPECT_EQ(v, 255) << j;
  }
}

TEST(ZCircleTest, DiscVisitsEveryPixelOnce) {
  // Under opaque Invert over black a pixel visited twice would be black
  // again; Add of 64 a channel would add twice.
  for (int32_t r = 1; r <= 31; ++r) {
    ZBitmap b(64, 64);
    b.Fill(ZColor(0xFF000000u));
    ZDrawerToZBitmap drawer(&b);
    drawer.FillCircle(kCentre, r, ZColor(0xFF404040u), kDrawAdd);
    ZBitmap inv(64, 64);
    inv.Fill(ZColor(0xFF000000u));
    ZDrawerToZBitmap invDrawer(&inv);
    invDrawer.FillCircle(kCentre, r, ZColor(0xFF000000u), kDrawInvert);
    const ZRect all{0, 0, 63, 63};
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const int c = ZRoundShapeModel::DiscCoverage(kCentre, r, all, x, y);
        const uint32_t added = c < 0 ? 0 : ((65u * static_cast<uint32_t>(c)) >> 8);
        ASSERT_EQ(b.Pixel(x, y), 0xFF000000u | added * 0x010101u) << r << " at " << x << ", " << y;
        const uint32_t inverted = c < 0 ? 0 : (c == 255 ? 255u : (255u * static_cast<uint32_t>(c)) >> 8);
        ASSERT_EQ(inv.Pixel(x, y), 0xFF000000u | inverted * 0x010101u) << r << " at " << x << ", " << y;
      }
  }
  // Radius 1 under opaque Invert over black: corners 148.
  ZBitmap b(64, 64);
  b.Fill(ZColor(0xFF000000u));
  ZDrawerToZBitmap drawer(&b);
  drawer.FillCircle(kCentre, 1, ZColor(0xFF000000u), kDrawInvert);
  EXPECT_EQ(b.Pixel(31, 31), 0xFF949494u);
  EXPECT_EQ(b.Pixel(32, 31), 0xFFFFFFFFu);
}

// The disc equals the per-pixel restatement, the square root shared, for
// every radius to 300 with a random centre near the bitmap and a random
// clip, and for 50 random clips of three fixed discs.
TEST(ZCircleTest, DiscMatchesThePerPixelRestatement) {
  std::mt19937 rng(7603);
  std::uniform_int_distribution<int32_t> edge(-4, 67);
  const auto check = [&](ZPoint centre, int32_t r, ZRect clip) {
    ZBitmap b(64, 64);
    b.Fill(ZColor(0));
    b.SetClipRect(clip);
    const ZRect used = b.GetClip();
    ZDrawerToZBitmap drawer(&b);
    drawer.FillCircle(centre, r, ZColor(kInk), kDrawCopy);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const int c = ZRoundShapeModel::DiscCoverage(centre, r, used, x, y);
        const uint32_t want = c < 0 ? 0u : (static_cast<uint32_t>(c) << 24 | (kInk & 0xFFFFFFu));
        ASSERT_EQ(b.Pixel(x, y), want) << "r " << r << " centre " << centre.x << ", " << centre.y << " at " << x
                                       << ", " << y;
      }
  };
  for (int32_t r = 1; r <= 300; ++r) {
    std::uniform_int_distribution<int32_t> near(-r, 63 + r);
    check(ZPoint{near(rng), near(rng)}, r, ZRect{edge(rng), edge(rng), edge(rng), edge(rng)});
  }
  for (int trial = 0; trial < 50; ++trial)
    for (const int32_t r : {7, 20, 45}) check(kCentre, r, ZRect{edge(rng), edge(rng), edge(rng), edge(rng)});
}

TEST(ZCircleTest, DiscAreaIsThatOfRadiusPlusAHalf) {
  constexpr int32_t size = 404, c = 202;
  ZBitmap b(size, size);
  for (int32_t r = 5; r <= 200; ++r) {
    b.Fill(ZColor(0));
    ZDrawerToZBitmap drawer(&b);
    drawer.FillCircle(ZPoint{c, c}, r, ZColor(kInk), kDrawCopy);
    double sum = 0;
    for (int32_t y = c - r; y <= c + r; ++y)
      for (int32_t x = c - r; x <= c + r; ++x) sum += (b.Pixel(x, y) >> 24) / 255.0;
    const double ideal = std::numbers::pi * (r + 0.5) * (r + 0.5);
    // The row half-widths of radii 6 and 12 round down enough to lose
    // 1.7% and 1.0% of the area (an exact square root gives the same).
    EXPECT_NEAR(sum / ideal, 1.0, r == 6 || r == 12 ? 0.02 : 0.01) << "r " << r;
  }
}

// --- bad input

TEST(ZCircleTest, BadInputDrawsOnlyDefinedPixels) {
  struct Case {
    const char* name;
    bool fill;
    ZPoint centre;
    int32_t radius;
    ZDrawMode mode;
  };
  const Case cases[] = {
      {"outline, radius 10^6", false, kCentre, 1000000, kDrawCopy},
      {"disc, radius 10^6", true, kCentre, 1000000, kDrawCopy},
      {"outline, radius -10^6", false, kCentre, -1000000, kDrawCopy},
      {"outline, centre at the 32-bit end", false, ZPoint{INT32_MAX, INT32_MAX}, 30, kDrawCopy},
      {"disc, centre at the 32-bit end", true, ZPoint{INT32_MIN, INT32_MAX}, 30, kDrawCopy},
      {"outline, mode 0", false, kCentre, 10, static_cast<ZDrawMode>(0)},
      {"disc, mode 27", true, kCentre, 10, static_cast<ZDrawMode>(27)},
      {"outline, mode -1", false, kCentre, 10, static_cast<ZDrawMode>(-1)},
  };
  for (const Case& c : cases) {
    const CoverageMap m = CoverageOf([&](ZDrawer& d, ZBitmap&) {
      if (c.fill) {
        d.FillCircle(c.centre, c.radius, ZColor(kInk), c.mode);
      } else {
        d.Circle(c.centre, c.radius, ZColor(kInk), c.mode);
      }
    });
    EXPECT_TRUE(m.empty()) << c.name;
  }
  // The largest radius fills a clip that lies inside the disc, and the
  // outline of a radius whose box holds the bitmap draws nothing in it.
  const CoverageMap full = CoverageOf([&](ZDrawer& d, ZBitmap&) {
    d.FillCircle(kCentre, 46340, ZColor(kInk), kDrawCopy);
    d.Circle(kCentre, 46340, ZColor(0xFF000000u), kDrawCopy);
  });
  ASSERT_EQ(full.size(), 64u * 64u);
  for (const auto& [p, v] : full) ASSERT_EQ(v, 255);
  // A clip one pixel wide: the disc gives its column, the outline its two
  // plots there.
  for (const int32_t r : {5, 20}) {
    const ZRect column{32, 0, 32, 63};
    const CoverageMap disc = CoverageOf([&](ZDrawer& d, ZBitmap& b) {
      b.SetClipRect(column);
      d.FillCircle(kCentre, r, ZColor(kInk), kDrawCopy);
    });
    ASSERT_EQ(disc.size(), static_cast<size_t>(2 * r + 1));
    for (const auto& [p, v] : disc) EXPECT_EQ(v, ZRoundShapeModel::DiscCoverage(kCentre, r, column, 32, 32 + p.second));
    const CoverageMap ring = CoverageOf([&](ZDrawer& d, ZBitmap& b) {
      b.SetClipRect(column);
      d.Circle(kCentre, r, ZColor(kInk), kDrawCopy);
    });
    EXPECT_EQ(ring, (CoverageMap{{{0, -r}, 255}, {{0, r}, 255}}));
  }
}

TEST(ZCircleTest, NegativeOutlineRadiusDrawsOnlyWhenWhollyInside) {
  EXPECT_EQ(OutlineOf(-4), OutlineOf(4));
  const CoverageMap cut = CoverageOf([&](ZDrawer& d, ZBitmap&) { d.Circle(ZPoint{2, 32}, -4, ZColor(kInk), kDrawCopy); });
  EXPECT_TRUE(cut.empty());
}

}  // namespace ZCircleTest
