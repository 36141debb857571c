// The round shapes in every draw mode: what a shape leaves in a mode is its
// coverage (read through Copy) applied to each visited pixel by the
// draw-mode table's restatement (tests/support/ZDrawModeModel.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZDrawModeModel.h"

namespace ZRoundShapeModesTest {

constexpr int32_t kSize = 64;

struct Shape {
  const char* name;
  std::function<void(ZDrawer&, ZColor, ZDrawMode)> draw;
};

// Shapes that visit each of their pixels once (the rounded fill also where
// the bitmap cuts it). No circle radius r with r * r = i * i + (i - 1) *
// (i - 1) (5, 29, 169, ...): there the last step may visit the pixels at
// (i, i - 1) a second time, or not, by the processor's reciprocal square
// root estimate (13 still takes the roots of whole numbers).
std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  for (const int32_t r : {1, 2, 6, 13, 28})
    shapes.push_back({"circle", [r](ZDrawer& d, ZColor c, ZDrawMode m) { d.Circle(ZPoint{32, 30}, r, c, m); }});
  for (const int32_t r : {1, 3, 20, 40})
    shapes.push_back({"disc", [r](ZDrawer& d, ZColor c, ZDrawMode m) { d.FillCircle(ZPoint{30, 33}, r, c, m); }});
  for (const int32_t r : {-1, 1, 4, 9})
    shapes.push_back({"rounded outline", [r](ZDrawer& d, ZColor c, ZDrawMode m) {
                        d.RoundRectangle(ZRect{3, 5, 58, 44}, r, c, m);
                      }});
  for (const int32_t r : {-2, 1, 5, 12, 30})
    shapes.push_back({"rounded fill", [r](ZDrawer& d, ZColor c, ZDrawMode m) {
                        d.FillRoundRectangle(ZRect{-4, 6, 50, 60}, r, c, m);
                      }});
  return shapes;
}

// The coverage of every pixel, -1 where the shape does not visit.
std::vector<int> CoverageOf(const Shape& shape) {
  ZBitmap b(kSize, kSize);
  b.Fill(ZColor(0));
  ZDrawerToZBitmap drawer(&b);
  shape.draw(drawer, ZColor(0xFF010203u), kDrawCopy);
  std::vector<int> c(kSize * kSize);
  for (int32_t i = 0; i < kSize * kSize; ++i) c[i] = b.Pixels()[i] != 0 ? static_cast<int>(b.Pixels()[i] >> 24) : -1;
  return c;
}

uint32_t Expected(int mode, uint32_t d, uint32_t colour, int coverage) {
  if (coverage < 0) return d;
  const uint32_t w = ZDrawModeModel::Opacity(colour >> 24, static_cast<uint32_t>(coverage));
  if (mode == kDrawCopy) return w << 24 | (colour & 0xFFFFFFu);
  return ZDrawModeModel::Pixel(mode, d, colour, w);
}

// Draws the shape in mode over the background and compares every pixel.
void Check(const Shape& shape, const std::vector<int>& coverage, int mode, uint32_t colour,
           const std::vector<uint32_t>& background, const char* what) {
  ZBitmap b(kSize, kSize);
  for (int32_t i = 0; i < kSize * kSize; ++i) b.Pixels()[i] = background[i];
  ZDrawerToZBitmap drawer(&b);
  shape.draw(drawer, ZColor(colour), static_cast<ZDrawMode>(mode));
  for (int32_t i = 0; i < kSize * kSize; ++i) {
    const uint32_t want = Expected(mode, background[i], colour, coverage[i]);
    if (b.Pixels()[i] != want) {
      FAIL() << what << ": " << shape.name << ", mode " << kDrawModeNames[mode] << ", colour " << std::hex << colour
             << ", at " << std::dec << i % kSize << ", " << i / kSize << ": " << std::hex << b.Pixels()[i]
             << " for " << want << " (background " << background[i] << ", coverage " << std::dec << coverage[i]
             << ")";
    }
  }
}

TEST(ZRoundShapeModesTest, ListedColoursInEveryMode) {
  // (blue, green, red, alpha) pairs of the draw-mode examples: pixel, colour.
  struct Pair {
    uint32_t pixel, colour;
  };
  const Pair pairs[] = {
      {0x320AC864u, 0xFFFF6432u},  // (100, 200, 10, 50) with (50, 100, 255, 255)
      {0x320AC864u, 0x80FF6432u},  // ... with (50, 100, 255, 128)
      {0x00000000u, 0x80FF6432u},  // a transparent pixel
      {0x07FFFFFFu, 0xC8FFFFFFu},  // Average's (255, 255, 255, 7) with (255, 255, 255, 200)
      {0x09645028u, 0xFF7F0000u},  // (40, 80, 100, 9) with (0, 0, 127, 255)
      {0x09645028u, 0xFF0A0AC8u},  // ... with (200, 10, 10, 255)
      {0x09963250u, 0xFF9632C8u},  // Difference's (40, 80, 100, 9) with (200, 50, 150, 255)
      {0x4DFF0000u, 0xFF0000FFu},  // Color's pure red pixel with pure blue
      {0x00000000u, 0x00FFFFFFu},  // alpha 0 on a transparent pixel
  };
  for (const Shape& shape : Shapes()) {
    const std::vector<int> coverage = CoverageOf(shape);
    for (const Pair& p : pairs) {
      const std::vector<uint32_t> background(kSize * kSize, p.pixel);
      for (int mode = kDrawAlphaBlend; mode <= kDrawDarkenByContrast; ++mode)
        Check(shape, coverage, mode, p.colour, background, "listed");
    }
  }
  // Add of (50, 100, 255, 255) to (100, 200, 10, 50) at full coverage.
  ZBitmap b(kSize, kSize);
  b.Fill(ZColor(0x320AC864u));
  ZDrawerToZBitmap(&b).FillCircle(ZPoint{32, 32}, 5, ZColor(0xFFFF6432u), kDrawAdd);
  EXPECT_EQ(b.Pixel(32, 32), 0x32FFFF96u);
}

TEST(ZRoundShapeModesTest, RandomColoursOverRandomPixels) {
  std::mt19937 rng(7676);
  const std::vector<Shape> shapes = Shapes();
  std::vector<std::vector<int>> coverage;
  for (const Shape& s : shapes) coverage.push_back(CoverageOf(s));
  std::vector<uint32_t> background(kSize * kSize);
  for (int trial = 0; trial < 200; ++trial) {
    const size_t k = static_cast<size_t>(trial) % shapes.size();
    const uint32_t colour = rng();
    for (uint32_t& p : background) p = rng();
    for (int mode = kDrawAlphaBlend; mode <= kDrawDarkenByContrast; ++mode)
      Check(shapes[k], coverage[k], mode, colour, background, "random");
  }
}

// Shapes that visit some pixels more than once, each time at coverage 255:
// the mode acts again on its own result, as often as Add of 1 counts.
TEST(ZRoundShapeModesTest, RepeatedVisitsApplyTheModeEachTime) {
  const std::vector<Shape> shapes = {
      {"circle of radius 0", [](ZDrawer& d, ZColor c, ZDrawMode m) { d.Circle(ZPoint{20, 20}, 0, c, m); }},
      {"rounded single pixel", [](ZDrawer& d, ZColor c, ZDrawMode m) { d.RoundRectangle({9, 9, 9, 9}, 3, c, m); }},
      {"rounded column", [](ZDrawer& d, ZColor c, ZDrawMode m) { d.RoundRectangle({30, 4, 30, 40}, 2, c, m); }},
      {"rounded row", [](ZDrawer& d, ZColor c, ZDrawMode m) { d.RoundRectangle({2, 50, 60, 50}, 9, c, m); }},
      {"rounded two by two", [](ZDrawer& d, ZColor c, ZDrawMode m) { d.RoundRectangle({40, 8, 41, 9}, 1, c, m); }},
  };
  std::mt19937 rng(7679);
  for (const Shape& shape : shapes) {
    ZBitmap counted(kSize, kSize);
    counted.Fill(ZColor(0));
    ZDrawerToZBitmap counter(&counted);
    shape.draw(counter, ZColor(0xFF010101u), kDrawAdd);
    for (int trial = 0; trial < 20; ++trial) {
      const uint32_t colour = rng();
      const uint32_t ground = rng();
      for (int mode = kDrawAlphaBlend; mode <= kDrawDarkenByContrast; ++mode) {
        ZBitmap b(kSize, kSize);
        b.Fill(ZColor(ground));
        ZDrawerToZBitmap drawer(&b);
        shape.draw(drawer, ZColor(colour), static_cast<ZDrawMode>(mode));
        for (int32_t i = 0; i < kSize * kSize; ++i) {
          uint32_t want = ground;
          for (uint32_t n = counted.Pixels()[i] & 0xFFu; n > 0; --n) want = Expected(mode, want, colour, 255);
          ASSERT_EQ(b.Pixels()[i], want) << shape.name << ", mode " << kDrawModeNames[mode] << ", colour " << std::hex
                                         << colour << ", ground " << ground << std::dec << ", at " << i % kSize
                                         << ", " << i / kSize;
        }
      }
    }
  }
}

}  // namespace ZRoundShapeModesTest
