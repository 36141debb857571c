// Lines, rectangles, gradients, triangles, polylines and polygons of the
// OpenGL drawer, read back from a real window: against the software drawer
// where both mean the same pixels, else against the shape's own geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "tests/graphics/opengl/ZGLTestWindow.h"

namespace ZDrawerOpenGLShapesTest {

using zgltest::GLCanvas;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class ShapesFixture : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()) << zgltest::Utf8(canvas_.Error()); }
  // The window's pixels after drawing on black.
  template <typename Draw>
  ZBitmap Picture(Draw&& draw) {
    canvas_.Begin();
    canvas_.Drawer().FillRectangle(ZRect{0, 0, 127, 127}, ZColor(kBlack), kDrawCopy);
    draw(canvas_.Drawer());
    return canvas_.Shot();
  }
  GLCanvas canvas_{128, 128};
};

int Red(const ZBitmap& b, int32_t x, int32_t y) { return static_cast<int>((b.Pixel(x, y) >> 16) & 0xFF); }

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

TEST_F(ShapesFixture, SwappedRectanglesDrawLikeOrderedOnes) {
  const ZRect ordered{10, 20, 60, 45};
  const ZRect swapped[] = {{60, 20, 10, 45}, {10, 45, 60, 20}, {60, 45, 10, 20}};
  const ZBitmap fill = Picture([&](ZDrawer& d) { d.FillRectangle(ordered, ZColor(kWhite), kDrawCopy); });
  const ZBitmap outline = Picture([&](ZDrawer& d) { d.Rectangle(ordered, ZColor(kWhite), kDrawCopy); });
  EXPECT_EQ(fill.Pixel(10, 20), kWhite);
  EXPECT_EQ(fill.Pixel(60, 45), kWhite);
  EXPECT_EQ(fill.Pixel(61, 45), kBlack);
  EXPECT_EQ(fill.Pixel(60, 46), kBlack);
  for (const ZRect& r : swapped) {
    EXPECT_EQ(FirstDifference(Picture([&](ZDrawer& d) { d.FillRectangle(r, ZColor(kWhite), kDrawCopy); }), fill),
              "");
    EXPECT_EQ(FirstDifference(Picture([&](ZDrawer& d) { d.Rectangle(r, ZColor(kWhite), kDrawCopy); }), outline),
              "");
  }
}

// The outline covers the rectangle's border pixels, as the software
// drawer's does, and nothing inside or outside. The smoothed line loop
// covers a corner pixel by half from each of its two lines, three
// quarters in all.
TEST_F(ShapesFixture, RectangleOutlineIsTheBorderRow) {
  const ZRect r{10, 20, 60, 45};
  const ZBitmap outline = Picture([&](ZDrawer& d) { d.Rectangle(r, ZColor(kWhite), kDrawAlphaBlend); });
  for (int32_t y = 15; y <= 50; ++y)
    for (int32_t x = 5; x <= 65; ++x) {
      const bool border = r.Contains(x, y) && (x == r.left || x == r.right || y == r.top || y == r.bottom);
      const bool corner = (x == r.left || x == r.right) && (y == r.top || y == r.bottom);
      if (corner) {
        EXPECT_NEAR(Red(outline, x, y), 191, 4) << x << ", " << y;
      } else if (border) {
        EXPECT_GE(Red(outline, x, y), 250) << x << ", " << y;
      } else {
        EXPECT_LE(Red(outline, x, y), 5) << x << ", " << y;
      }
    }
}

TEST_F(ShapesFixture, GradientRunsBetweenItsColoursAndNotWhenInverted) {
  const ZBitmap across = Picture([&](ZDrawer& d) {
    d.FillRectangleGradient(ZRect{0, 0, 99, 9}, ZColor(0xFFFF0000u), ZColor(0xFF0000FFu), 1, kDrawCopy);
  });
  EXPECT_GE(Red(across, 0, 5), 250);
  EXPECT_LE(Red(across, 99, 5), 5);
  EXPECT_NEAR(Red(across, 50, 5), 125, 3);
  const ZBitmap down = Picture([&](ZDrawer& d) {
    d.FillRectangleGradient(ZRect{0, 0, 9, 99}, ZColor(0xFFFF0000u), ZColor(0xFF0000FFu), 0, kDrawCopy);
  });
  EXPECT_GE(Red(down, 5, 0), 250);
  EXPECT_LE(Red(down, 5, 99), 5);
  const ZRect inverted[] = {{50, 0, 10, 40}, {0, 40, 50, 10}};
  for (const ZRect& r : inverted) {
    const ZBitmap none = Picture([&](ZDrawer& d) {
      d.FillRectangleGradient(r, ZColor(kWhite), ZColor(kWhite), 1, kDrawCopy);
    });
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(none.Pixel(x, y), kBlack) << x << ", " << y;
  }
}

// The column profile across a horizontal thick polyline at y = 50.25:
// the solid core, then one pixel over which the colour fades out.
TEST_F(ShapesFixture, ThickPolylineHasCoreAndFeatheredEdges) {
  struct Case {
    int32_t width;
    int red[6];  // rows 48 to 53
  };
  // Width 3: core to 1 pixel from the line, faded out at 2; width 2: core
  // to 0.5, faded out at 1.5.
  const Case cases[] = {{3, {0, 191, 255, 255, 64, 0}}, {2, {0, 64, 255, 191, 0, 0}}};
  for (const Case& c : cases) {
    ZPointFArray points;
    points.Add({10.0, 50.25});
    points.Add({50.0, 50.25});
    points.Add({100.0, 50.25});
    const ZBitmap picture = Picture([&](ZDrawer& d) {
      d.PolyLineF(points, ZPen{ZColor(kWhite), c.width, kDrawAlphaBlend}, ZPoint{0, 0});
    });
    for (int32_t row = 0; row < 6; ++row) {
      EXPECT_NEAR(Red(picture, 70, 48 + row), c.red[row], 4) << "width " << c.width << ", row " << 48 + row;
    }
  }
}

// Folding back on itself: the point of the fold keeps the incoming
// segment's normal, so the line keeps its width there.
TEST_F(ShapesFixture, FoldedPolylineKeepsTheIncomingNormal) {
  ZPointFArray points;
  points.Add({10.0, 50.0});
  points.Add({80.0, 50.0});
  points.Add({20.0, 50.0});
  const ZBitmap picture =
      Picture([&](ZDrawer& d) { d.PolyLineF(points, ZPen{ZColor(kWhite), 3, kDrawAlphaBlend}, ZPoint{0, 0}); });
  for (const int32_t x : {30, 60, 79}) {
    EXPECT_GE(Red(picture, x, 49), 250) << x;
    EXPECT_GE(Red(picture, x, 51), 250) << x;
  }
}

TEST_F(ShapesFixture, TooFewPointsDrawNothing) {
  ZPointArray two;
  two.Add({10, 10});
  two.Add({60, 40});
  ZPointFArray twoF;
  twoF.Add({10.0, 10.0});
  twoF.Add({60.0, 40.0});
  ZPointArray three;
  for (const ZPoint p : {ZPoint{10, 10}, ZPoint{60, 40}, ZPoint{10, 60}}) three.Add(p);
  ZPointFArray threeF;
  for (const ZPointF p : {ZPointF{10.0, 10.0}, ZPointF{60.0, 40.0}, ZPointF{10.0, 60.0}}) threeF.Add(p);
  const ZPen pen{ZColor(kWhite), 3, kDrawAlphaBlend};
  const ZPen thin{ZColor(kWhite), 1, kDrawAlphaBlend};
  const ZBitmap picture = Picture([&](ZDrawer& d) {
    d.PolyLine(two, pen, ZPoint{0, 0});
    d.PolyLineF(twoF, pen, ZPoint{0, 0});
    d.PolyLineF(twoF, thin, ZPoint{0, 0});
    d.FillPolygon(three, ZColor(kWhite), kDrawCopy, ZPoint{0, 0});
    d.FillPolygon(threeF, ZColor(kWhite), kDrawCopy, ZPoint{0, 0});
  });
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 128; ++x) ASSERT_EQ(picture.Pixel(x, y), kBlack) << x << ", " << y;
}

TEST_F(ShapesFixture, LineStripShadesFromOnePenColourToTheNext) {
  const ZBitmap picture = Picture([&](ZDrawer& d) {
    d.LineTo(ZPoint{10, 20}, ZPen{ZColor(0xFFFF0000u), 1, kDrawAlphaBlend});
    d.LineTo(ZPoint{90, 20}, ZPen{ZColor(0xFF0000FFu), 1, kDrawAlphaBlend});
    d.LineToF();
    // Drawing goes on after the strip.
    d.FillRectangle(ZRect{0, 100, 9, 109}, ZColor(kWhite), kDrawCopy);
  });
  const auto blue = [&](int32_t x) { return static_cast<int>(picture.Pixel(x, 20) & 0xFF); };
  EXPECT_GT(Red(picture, 12, 20), 230);
  EXPECT_LT(blue(12), 25);
  EXPECT_LT(Red(picture, 88, 20), 25);
  EXPECT_GT(blue(88), 230);
  EXPECT_NEAR(Red(picture, 50, 20), 127, 8);
  EXPECT_NEAR(blue(50), 127, 8);
  EXPECT_EQ(picture.Pixel(50, 19), kBlack);
  EXPECT_EQ(picture.Pixel(50, 21), kBlack);
  EXPECT_EQ(picture.Pixel(5, 105), kWhite);
}

// A strip left open is ended by the next operation and by the frame's end.
TEST_F(ShapesFixture, OpenStripEndsBeforeTheNextOperation) {
  const ZBitmap picture = Picture([&](ZDrawer& d) {
    d.LineToF(ZPointF{10.0, 30.0}, ZPen{ZColor(kWhite), 1, kDrawAlphaBlend});
    d.LineToF(ZPointF{60.0, 30.0}, ZPen{ZColor(kWhite), 1, kDrawAlphaBlend});
    d.FillRectangle(ZRect{0, 100, 9, 109}, ZColor(kWhite), kDrawCopy);
    d.LineTo(ZPoint{10, 40}, ZPen{ZColor(kWhite), 1, kDrawAlphaBlend});
    d.LineTo(ZPoint{60, 40}, ZPen{ZColor(kWhite), 1, kDrawAlphaBlend});
  });
  EXPECT_GT(Red(picture, 30, 30), 230);
  EXPECT_EQ(picture.Pixel(5, 105), kWhite);
  EXPECT_GT(Red(picture, 30, 40), 230);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A triangle covers the pixels whose centres lie on or inside its edges.
TEST_F(ShapesFixture, TriangleCoversItsEdgePixels) {
  const ZBitmap picture = Picture([&](ZDrawer& d) {
    d.FillTriangle(ZPoint{10, 10}, ZPoint{40, 10}, ZPoint{10, 40}, ZColor(kWhite), kDrawCopy);
  });
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 60; ++x) {
      const bool inside = x >= 10 && y >= 10 && x + y <= 50;
      ASSERT_EQ(picture.Pixel(x, y), inside ? kWhite : kBlack) << x << ", " << y;
    }
}

// A convex polygon fills the pixels whose centres lie inside it (vertices
// chosen so that no centre lies on an edge).
TEST_F(ShapesFixture, ConvexPolygonFillsThePixelCentresInside) {
  ZPointFArray hexagon;
  const double cx = 60.3;
  const double cy = 55.7;
  for (int i = 0; i < 6; ++i) {
    const double a = i * 3.14159265358979 / 3.0 + 0.2;
    hexagon.Add({cx + 40.0 * std::cos(a), cy + 33.0 * std::sin(a)});
  }
  const ZBitmap picture =
      Picture([&](ZDrawer& d) { d.FillPolygon(hexagon, ZColor(kWhite), kDrawCopy, ZPoint{-3, 2}); });
  int wrong = 0;
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 128; ++x) {
      bool inside = true;
      for (int i = 0; i < 6; ++i) {
        const ZPointF a{hexagon[i].x - 3, hexagon[i].y + 2};
        const ZPointF b{hexagon[(i + 1) % 6].x - 3, hexagon[(i + 1) % 6].y + 2};
        const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        if (cross < 0) inside = false;
      }
      if ((picture.Pixel(x, y) == kWhite) != inside) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace ZDrawerOpenGLShapesTest
