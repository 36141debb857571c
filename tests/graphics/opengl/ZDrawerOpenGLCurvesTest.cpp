// Rounded rectangles, circles and the horizontal graphs of the OpenGL
// drawer, read back from a real window: the corner masks' exact rows,
// discs against the analytic disc, and the graphs' strips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "tests/graphics/opengl/ZGLTestWindow.h"

namespace ZDrawerOpenGLCurvesTest {

using zgltest::GLCanvas;

// Picture paints this as the background, and CountDrawn takes it as the mark of an untouched
// pixel, so a shape drawn in opaque black would count as nothing.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Tests draw through Picture and compare or probe the returned bitmaps. All pictures of one test
// come from the same canvas and drawer, so masks can be read from canvas_.Drawer() after the
// drawing.
class CurvesFixture : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps googletest from running the test body, so no test draws on a
  // canvas that is not ready.
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()) << zgltest::Utf8(canvas_.Error()); }
  template <typename Draw>
  ZBitmap Picture(Draw&& draw) {
    canvas_.Begin();
    // Corners are inclusive, so 0 to 255 covers all 256 columns and rows. The fill gives each
    // picture the same background, whatever the previous one on this canvas held.
    canvas_.Drawer().FillRectangle(ZRect{0, 0, 255, 255}, ZColor(kBlack), kDrawCopy);
    draw(canvas_.Drawer());
    return canvas_.Shot();
  }
  GLCanvas canvas_{256, 256};
};

// The red byte sits in bits 16 to 23. For a colour with red 255 blended over black it reads
// directly as coverage, from 0 to 255.
int Red(const ZBitmap& b, int32_t x, int32_t y) { return static_cast<int>((b.Pixel(x, y) >> 16) & 0xFF); }

// Scans row by row over the size of a and stops at the first mismatch, alpha included; an empty
// string means equal. b must be at least as large as a, which holds here because both come from
// the same canvas.
std::string FirstDifference(const ZBitmap& a, const ZBitmap& b) {
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        char text[96];
        std::snprintf(text, sizeof(text), "(%d, %d): %08X against %08X", x, y, a.Pixel(x, y), b.Pixel(x, y));
        return text;
      }
  return "";
}

// The comparison is exact, so even the faintest smoothed pixel counts as drawn.
int32_t CountDrawn(const ZBitmap& b) {
  int32_t n = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) != kBlack ? 1 : 0;
  return n;
}

TEST_F(CurvesFixture, CornerMasksHaveTheirRows) {
  Picture([&](ZDrawer& d) {
    d.FillRoundRectangle(ZRect{10, 10, 60, 40}, 2, ZColor(kWhite), kDrawAlphaBlend);
    d.FillRoundRectangle(ZRect{10, 50, 60, 90}, 3, ZColor(kWhite), kDrawAlphaBlend);
  });
  const ZAlphaMask& two = canvas_.Drawer().RoundRectangleMask(2);
  // A mask of radius r is 2r pixels square, with the four corners joined and no straight part
  // between them: 4 for radius 2, 6 for radius 3.
  ASSERT_EQ(two.Width(), 4);
  ASSERT_EQ(two.Height(), 4);
  const uint8_t edge2[4] = {149, 255, 255, 149};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(two.Value(x, y), (y == 0 || y == 3) ? edge2[x] : 255) << x << ", " << y;
  // The mask of radius 2 is last read before this call, so the test does not rely on the first
  // reference staying valid once another mask is requested.
  const ZAlphaMask& three = canvas_.Drawer().RoundRectangleMask(3);
  ASSERT_EQ(three.Width(), 6);
  const uint8_t edge3[6] = {44, 195, 255, 255, 195, 44};
  for (int32_t x = 0; x < 6; ++x) {
    EXPECT_EQ(three.Value(x, 0), edge3[x]) << x;
    EXPECT_EQ(three.Value(x, 5), edge3[x]) << x;
  }
}

TEST_F(CurvesFixture, RadiusOneIsARectangleAndOversizedRadiiFit) {
  const ZRect r{20, 30, 90, 60};
  const ZBitmap plain = Picture([&](ZDrawer& d) { d.FillRectangle(r, ZColor(0xFF40C0FFu), kDrawAlphaBlend); });
  const ZBitmap one =
      Picture([&](ZDrawer& d) { d.FillRoundRectangle(r, 1, ZColor(0xFF40C0FFu), kDrawAlphaBlend); });
  EXPECT_EQ(FirstDifference(one, plain), "");
  // 31 rows high: the radius fits at 15, the mask path; 151 high: 75, the
  // geometry path. Reversed corners draw the same.
  struct Case {
    ZRect rect;
    // The largest radius the shorter side allows: rows 30 to 60 are 31, and (31 - 1) / 2 = 15;
    // rows 10 to 160 are 151, which gives 75.
    int32_t fitted;
  };
  const Case cases[] = {{{20, 30, 90, 60}, 15}, {{10, 10, 220, 160}, 75}, {{90, 60, 20, 30}, 15}};
  for (const Case& c : cases) {
    const ZBitmap big = Picture([&](ZDrawer& d) { d.FillRoundRectangle(c.rect, 500, ZColor(kWhite), kDrawAlphaBlend); });
    const ZBitmap fitted =
        Picture([&](ZDrawer& d) { d.FillRoundRectangle(c.rect, c.fitted, ZColor(kWhite), kDrawAlphaBlend); });
    EXPECT_EQ(FirstDifference(big, fitted), "") << "fill, radius " << c.fitted;
    const ZBitmap bigOutline =
        Picture([&](ZDrawer& d) { d.RoundRectangle(c.rect, 500, ZColor(kWhite), kDrawAlphaBlend); });
    const ZBitmap fittedOutline =
        Picture([&](ZDrawer& d) { d.RoundRectangle(c.rect, c.fitted, ZColor(kWhite), kDrawAlphaBlend); });
    EXPECT_EQ(FirstDifference(bigOutline, fittedOutline), "") << "outline, radius " << c.fitted;
    // Two empty pictures would also compare equal, so this makes sure that something was drawn.
    EXPECT_GT(CountDrawn(fittedOutline), 0);
  }
}

// Radius 64 from the 129 x 129 mask, 65 as geometry: both the analytic
// disc away from the rim, and the rim between.
TEST_F(CurvesFixture, FilledCirclesMatchTheDisc) {
  // Around the centre (127, 126) even radius 65 stays inside the window, spanning columns 62 to
  // 192, so no part of a disc is clipped.
  for (const int32_t radius : {64, 65, 20}) {
    const ZPoint c{127, 126};
    const ZBitmap picture =
        Picture([&](ZDrawer& d) { d.FillCircle(c, radius, ZColor(0xFFFFC080u), kDrawAlphaBlend); });
    int wrong = 0;
    int rimWrong = 0;
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        // Distances run between pixel coordinates, with the disc's centre on pixel c itself. They
        // sort pixels into a solid inside, an empty outside and a rim two pixels wide, each with
        // its own check.
        const double d = std::hypot(x - c.x, y - c.y);
        const int red = Red(picture, x, y);
        if (d < radius - 1.0) {
          // The fill has red 255 and blue 0x80, so a solid pixel must show both; a tolerance of 2
          // leaves room for rounding.
          wrong += std::abs(red - 255) > 2 || std::abs(static_cast<int>(picture.Pixel(x, y) & 0xFF) - 0x80) > 2;
        } else if (d > radius + 1.0) {
          wrong += red > 2;
        } else if (radius <= 64) {
          // The rim of a mask disc: the mask's own coverage of the pixel.
          // (Nothing outside the mask's square.)
          const ZAlphaMask& mask = canvas_.Drawer().CircleMask(radius);
          // Moves the window position into the mask, whose centre is at (radius, radius). For
          // radius 20, x = 107 gives column 0 and x = 147 gives 40, the last of 41. The rim zone
          // reaches one pixel further, so x = 106 gives -1 and must not be looked up.
          const int32_t mx = x - c.x + radius;
          const int32_t my = y - c.y + radius;
          const bool inMask = mx >= 0 && my >= 0 && mx < mask.Width() && my < mask.Height();
          const int coverage = inMask ? mask.Value(mx, my) : 0;
          rimWrong += std::abs(red - coverage) > 2 ? 1 : 0;
        } else {
          // The geometry's rim fades from r - 0.5 to r + 0.5, roughly.
          const double coverage = std::clamp(radius + 0.5 - d, 0.0, 1.0);
          // The wide tolerance allows for a different smoothing ramp: at d = 65 the estimate is
          // 0.5, or 127.5, and red values from 32 to 223 pass.
          rimWrong += std::abs(red - coverage * 255.0) > 96 ? 1 : 0;
        }
      }
    EXPECT_EQ(wrong, 0) << "radius " << radius;
    EXPECT_EQ(rimWrong, 0) << "radius " << radius;
  }
  EXPECT_EQ(canvas_.Drawer().CircleMask(64).Width(), 129);
  EXPECT_EQ(canvas_.Drawer().CircleMask(20).Width(), 41);
}

TEST_F(CurvesFixture, RadiusZeroSetsOnePixel) {
  const ZBitmap fill = Picture([&](ZDrawer& d) { d.FillCircle(ZPoint{40, 50}, 0, ZColor(kWhite), kDrawCopy); });
  const ZBitmap outline = Picture([&](ZDrawer& d) { d.Circle(ZPoint{40, 50}, 0, ZColor(kWhite), kDrawCopy); });
  for (const ZBitmap* b : {&fill, &outline}) {
    // The count and the position are both needed: together they show that the centre is drawn and
    // nothing else is.
    EXPECT_EQ(CountDrawn(*b), 1);
    EXPECT_EQ(b->Pixel(40, 50), kWhite);
  }
}

TEST_F(CurvesFixture, CircleOutlineRunsAtTheRadius) {
  const ZPoint c{100, 110};
  const ZBitmap picture = Picture([&](ZDrawer& d) { d.Circle(c, 40, ZColor(kWhite), kDrawAlphaBlend); });
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      const double d = std::hypot(x - c.x, y - c.y);
      // Only pixels outside a ring three wide around radius 40 are checked here; the ring itself
      // is probed below. ASSERT stops at the first stray pixel instead of reporting thousands.
      if (d < 38.5 || d > 41.5) {
        ASSERT_EQ(picture.Pixel(x, y), kBlack) << x << ", " << y;
      }
    }
  // The loop's vertices at the four ends of the axes: half covered by each
  // of their two smoothed segments.
  for (const ZPoint p : {ZPoint{100, 70}, ZPoint{140, 110}, ZPoint{100, 150}, ZPoint{60, 110}}) {
    // Two blends of one half over black leave 0.5 + 0.5 * 0.5 = 0.75, about 191, which clears 180;
    // a single one would give only about 128.
    EXPECT_GT(Red(picture, p.x, p.y), 180) << p.x << ", " << p.y;
  }
}

// --- graphs

void Curve(ZPointFArray& points, int32_t first, int32_t last, double (*y)(int32_t)) {
  // Both ends are included, so 10 to 200 adds 191 points, one per column. Points are appended to
  // whatever the array holds, and y is a plain function pointer, so only lambdas without captures
  // fit.
  for (int32_t x = first; x <= last; ++x) points.Add({static_cast<double>(x), y(x)});
}

TEST_F(CurvesFixture, TwoPointGraphsDrawNothing) {
  ZPointFArray two;
  two.Add({10.0, 20.0});
  two.Add({90.0, 60.0});
  const ZBitmap picture = Picture([&](ZDrawer& d) {
    // All three calls draw into one picture, so a single count of zero covers them all.
    d.PaintHorizontalPolyLine(two, ZPen{ZColor(kWhite), 3, kDrawAlphaBlend}, ZPoint{0, 0});
    d.PaintHorizontalGraph(two, 100, ZColor(kWhite), ZColor(kWhite), kDrawAlphaBlend, ZPoint{0, 0});
    d.PaintHorizontalIntervalGraph(two, two, ZColor(kWhite), kDrawAlphaBlend, ZPoint{0, 0});
  });
  EXPECT_EQ(CountDrawn(picture), 0);
}

TEST_F(CurvesFixture, WidthOneCurveIsThePolyline) {
  ZPointFArray points;
  Curve(points, 10, 200, [](int32_t x) { return 80.0 + 40.0 * std::sin(x * 0.05); });
  const ZPen pen{ZColor(kWhite), 1, kDrawAlphaBlend};
  // The offset (3, 4) goes to both calls, so the comparison also covers how each applies its
  // origin.
  const ZBitmap curve = Picture([&](ZDrawer& d) { d.PaintHorizontalPolyLine(points, pen, ZPoint{3, 4}); });
  const ZBitmap polyline = Picture([&](ZDrawer& d) { d.PolyLineF(points, pen, ZPoint{3, 4}); });
  EXPECT_EQ(FirstDifference(curve, polyline), "");
  EXPECT_GT(CountDrawn(curve), 150);
}

// A jump of 20 pixels between two columns at width 3: after the two
// spreading passes each of the two columns spans the other's rows too.
TEST_F(CurvesFixture, SpreadingKeepsSteepPartsThick) {
  ZPointFArray points;
  // Column 24 is the last at height 50 and column 25 the first at 70, so these two carry the jump.
  Curve(points, 10, 40, [](int32_t x) { return x < 25 ? 50.0 : 70.0; });
  const ZBitmap picture =
      Picture([&](ZDrawer& d) { d.PaintHorizontalPolyLine(points, ZPen{ZColor(kWhite), 3, kDrawAlphaBlend}, ZPoint{0, 0}); });
  for (const int32_t x : {24, 25}) {
    for (int32_t y = 50; y <= 70; ++y) EXPECT_GE(Red(picture, x, y), 250) << x << ", " << y;
  }
  // Flat parts: the core of 3 rows, nothing 3 rows off.
  EXPECT_GE(Red(picture, 15, 49), 250);
  EXPECT_GE(Red(picture, 15, 51), 250);
  // Rows 48 and 52, directly beside the core, are left unchecked.
  EXPECT_LE(Red(picture, 15, 47), 5);
  EXPECT_LE(Red(picture, 15, 53), 5);
}

TEST_F(CurvesFixture, FilledGraphIsFlatInOneColourAndShadedInTwo) {
  ZPointFArray points;
  Curve(points, 20, 200, [](int32_t x) { return 60.0 + 20.0 * std::sin(x * 0.04); });
  const ZBitmap flat = Picture([&](ZDrawer& d) {
    d.PaintHorizontalGraph(points, 180, ZColor(0xFF3080F0u), ZColor(0xFF3080F0u), kDrawAlphaBlend, ZPoint{0, 0});
  });
  // The curve stays between rows 40 and 80, so from row 90 down to the base at 180 the fill must
  // be solid. The columns keep five pixels clear of both ends.
  for (int32_t y = 90; y < 180; ++y)
    for (int32_t x = 25; x < 195; ++x) ASSERT_EQ(flat.Pixel(x, y), 0xFF3080F0u) << x << ", " << y;
  EXPECT_EQ(flat.Pixel(100, 185), kBlack);
  const ZBitmap shaded = Picture([&](ZDrawer& d) {
    d.PaintHorizontalGraph(points, 180, ZColor(0xFFFF0000u), ZColor(0xFF0000FFu), kDrawAlphaBlend, ZPoint{0, 0});
  });
  // Two rows above the base the second colour, blue, dominates, but a trace of red must remain. At
  // x = 100 the curve is near row 45, so a linear ramp of 135 rows would leave red at about 4.
  EXPECT_GT(Red(shaded, 100, 178), 0);
  EXPECT_LT(Red(shaded, 100, 178), 40);
  EXPECT_GT(static_cast<int>(shaded.Pixel(100, 178) & 0xFF), 215);
}

TEST_F(CurvesFixture, IntervalGraphDrawsOnlyThePointsBothCurvesHave) {
  ZPointFArray upper;
  Curve(upper, 20, 120, [](int32_t) { return 40.0; });
  ZPointFArray lower;
  // The lower curve ends at x = 70 while the upper runs on to 120. Row 60 lies between them, so
  // columns 45 and 69 are filled, and 80 and 110 stay black.
  Curve(lower, 20, 70, [](int32_t) { return 90.0; });
  const ZBitmap picture = Picture([&](ZDrawer& d) {
    d.PaintHorizontalIntervalGraph(upper, lower, ZColor(kWhite), kDrawAlphaBlend, ZPoint{0, 0});
  });
  EXPECT_EQ(picture.Pixel(45, 60), kWhite);
  EXPECT_EQ(picture.Pixel(69, 60), kWhite);
  EXPECT_EQ(picture.Pixel(80, 60), kBlack);
  EXPECT_EQ(picture.Pixel(110, 60), kBlack);
  // Equal lengths: the whole band.
  ZPointFArray lowerFull;
  Curve(lowerFull, 20, 120, [](int32_t) { return 90.0; });
  const ZBitmap full = Picture([&](ZDrawer& d) {
    d.PaintHorizontalIntervalGraph(upper, lowerFull, ZColor(kWhite), kDrawAlphaBlend, ZPoint{0, 0});
  });
  EXPECT_EQ(full.Pixel(110, 60), kWhite);
}

}  // namespace ZDrawerOpenGLCurvesTest

namespace ZDrawerOpenGLCurvesTest {

// Absurd sizes finish at once and leave GL without an error; the curve
// two billion pixels thick, drawn last, covers the window.
TEST_F(CurvesFixture, AbsurdSizesFinishWithoutHarm) {
  ZBitmap source(8, 8);
  source.Fill(ZColor(kWhite));
  ZPointFArray curve;
  Curve(curve, 0, 200, [](int32_t x) { return 100.0 + x % 7; });
  // The value itself fits in int32_t, whose limit is 2,147,483,647, but the span from -huge to
  // huge is 4,000,000,000 and does not.
  const int32_t huge = 2000000000;
  const ZBitmap picture = Picture([&](ZDrawer& d) {
    d.FillCircle(ZPoint{huge, huge}, huge, ZColor(kWhite), kDrawAlphaBlend);
    d.Circle(ZPoint{0, 0}, huge, ZColor(kWhite), kDrawAlphaBlend);
    d.RoundRectangle(ZRect{-huge, -huge, huge, huge}, huge, ZColor(kWhite), kDrawAlphaBlend);
    d.FillRoundRectangle(ZRect{huge - 10, -huge, huge, huge}, huge, ZColor(kWhite), kDrawAlphaBlend);
    d.PatBlt(ZRect{-huge, -huge, huge, huge}, &source, ZRect{0, 0, 3, 3}, 255, kDrawCopy);
    d.StretchBltH(ZRect{-huge, 0, huge, 10}, &source, ZRect{0, 0, 3, 3}, 255, kDrawCopy);
    d.RotatedBlt(ZRect{-huge, -huge, huge, huge}, &source, source.Bounds(), 1.0f, 255, kDrawCopy);
    d.PaintHorizontalPolyLine(curve, ZPen{ZColor(0xFF00FF00u), huge, kDrawAlphaBlend}, ZPoint{0, 0});
    // GL keeps an error flag until it is read, so one query after the last call covers every call
    // above it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  });
  // The curve runs through rows 100 to 106, so only its thickness can bring green to (5, 5), over
  // whatever the earlier calls left there.
  EXPECT_EQ(picture.Pixel(5, 5), 0xFF00FF00u);
}

}  // namespace ZDrawerOpenGLCurvesTest
