// The polylines of the software drawer: which points start a segment,
// where the target's pens end, and what the joints receive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZTestImage.h"

namespace ZPolyLineTest {

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

// Builds a point array from a braced list. The conversion lets a temporary be passed straight to a
// drawer call; it lives until the end of that statement.
struct IntArray {
  explicit IntArray(const std::vector<ZPoint>& p) {
    for (const ZPoint& q : p) a.Add(q);
  }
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

constexpr ZColor kWhite(0xFFFFFFFFu);

// A patterned opaque 64 x 64 bitmap and its drawer.
struct Canvas {
  // Both bitmaps get the same pattern, so any later difference comes from drawing.
  Canvas() : bitmap(64, 64), before(64, 64), drawer(&bitmap) {
    testsupport::FillPatterned(bitmap, 11, true);
    testsupport::FillPatterned(before, 11, true);
  }
  // The pixels that differ from the pattern.
  PixelSet Changed() const {
    PixelSet s;
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x)
        if (bitmap.Pixel(x, y) != before.Pixel(x, y)) s.insert({x, y});
    return s;
  }
  // Compares the three colour bytes only; the alpha byte is masked out.
  bool Inverted(int32_t x, int32_t y) const {
    return (bitmap.Pixel(x, y) & 0xFFFFFFu) == (~before.Pixel(x, y) & 0xFFFFFFu);
  }
  // Compares whole pixels, alpha included. The length is fixed to the 64 x 64 size set in the
  // constructor.
  bool Same(const Canvas& other) const { return std::memcmp(bitmap.Pixels(), other.bitmap.Pixels(), 64 * 64 * 4) == 0; }
  // Members are built in the order declared, so the bitmap exists before the drawer receives its
  // address. The drawer paints into this very object, so a copied canvas would not have a drawer
  // of its own bitmap.
  ZBitmap bitmap, before;
  ZDrawerToZBitmap drawer;
};

// Both ends are included; an x1 below x0 gives an empty set.
PixelSet Row(int32_t y, int32_t x0, int32_t x1) {
  PixelSet s;
  for (int32_t x = x0; x <= x1; ++x) s.insert({x, y});
  return s;
}

PixelSet Column(int32_t x, int32_t y0, int32_t y1) {
  PixelSet s;
  for (int32_t y = y0; y <= y1; ++y) s.insert({x, y});
  return s;
}

PixelSet Unite(PixelSet a, const PixelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(ZPolyLineTest, RepeatedPointsAndOffsetsGiveTheSegmentsOfTheLineSlots) {
  // Each polyline against the segments drawn one by one with Line/LineToF.
  struct IntCase {
    const char* name;
    std::vector<ZPoint> points;
    ZPoint offset;
    // The segments expected, in target coordinates with the offset already added: (0, 0) to (10,
    // 0) moved by (5, 7) is listed as (5, 7) to (15, 7).
    std::vector<std::pair<ZPoint, ZPoint>> segments;
    ZPoint pen;
  };
  // Two equal points draw nothing but still move the pen, and a last point outside the bitmap
  // becomes the pen unclipped.
  const IntCase ints[] = {
      {"repeat", {{3, 3}, {3, 3}, {10, 3}}, {}, {{{3, 3}, {10, 3}}}, {10, 3}},
      {"offset", {{0, 0}, {10, 0}}, {5, 7}, {{{5, 7}, {15, 7}}}, {15, 7}},
      {"two equal points", {{4, 4}, {4, 4}}, {}, {}, {4, 4}},
      {"a return to the start", {{1, 1}, {9, 5}, {1, 1}}, {}, {{{1, 1}, {9, 5}}, {{9, 5}, {1, 1}}}, {1, 1}},
      {"off the clip",
       {{10, 10}, {100, 10}, {100, 20}},
       {},
       {{{10, 10}, {100, 10}}, {{100, 10}, {100, 20}}},
       {100, 20}},
  };
  for (const IntCase& c : ints) {
    // Invert and Add reveal a pixel drawn a different number of times than by the single lines,
    // which Copy alone would hide.
    for (const ZDrawMode mode : {kDrawInvert, kDrawAdd, kDrawCopy}) {
      Canvas got, expected;
      got.drawer.PolyLine(IntArray(c.points), ZPen{ZColor(0xC0405060u), 1, mode}, c.offset);
      for (const auto& [a, b] : c.segments) expected.drawer.Line(a, b, ZPen{ZColor(0xC0405060u), 1, mode});
      EXPECT_TRUE(got.Same(expected)) << c.name << " mode " << mode;
      EXPECT_EQ((ZPoint{got.bitmap.penX, got.bitmap.penY}), c.pen) << c.name;
      EXPECT_EQ(got.bitmap.penF, ZPointF{}) << c.name;  // the other pen stays
    }
  }
  // NaN differs from every number and from itself, so distances to such a point cannot be ordered
  // against a limit.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct FloatCase {
    const char* name;
    std::vector<ZPointF> points;
    ZPoint offset;
    std::vector<std::pair<ZPointF, ZPointF>> segments;
    ZPointF pen;
  };
  // The first case has steps of 6e-11, each below the 1e-10 limit. Measured from (0, 0), the last
  // point is 1.2e-10 away and draws; measured from its neighbour it would be skipped and the pen
  // would stay behind.
  const FloatCase floats[] = {
      {"runs of tiny steps are measured from the last point drawn to",
       {{0, 0}, {6e-11, 0}, {1.2e-10, 0}},
       {},
       {{{0, 0}, {1.2e-10, 0}}},
       {1.2e-10, 0}},
      {"exactly 1e-10 draws", {{0, 0}, {1e-10, 0}}, {}, {{{0, 0}, {1e-10, 0}}}, {1e-10, 0}},
      {"an end outside the clip becomes the pen",
       {{5.5, 3.25}, {-20.5, 3.25}},
       {},
       {{{5.5, 3.25}, {-20.5, 3.25}}},
       {-20.5, 3.25}},
      {"offset", {{0.5, 0.25}, {10.5, 4.0}}, {5, 7}, {{{5.5, 7.25}, {15.5, 11.0}}}, {15.5, 11.0}},
      {"a point that is not a number is passed over", {{0, 0}, {nan, 1}, {4, 0}}, {}, {{{0, 0}, {4, 0}}}, {4, 0}},
      {"two close points set only the pen", {{7, 7}, {7 + 5e-11, 7}}, {}, {}, {7, 7}},
  };
  for (const FloatCase& c : floats) {
    for (const ZDrawMode mode : {kDrawInvert, kDrawAlphaBlend, kDrawCopy}) {
      Canvas got, expected;
      got.drawer.PolyLineF(FloatArray(c.points), ZPen{ZColor(0xC0405060u), 1, mode}, c.offset);
      for (const auto& [a, b] : c.segments) expected.drawer.LineToF(a, b, ZPen{ZColor(0xC0405060u), 1, mode});
      EXPECT_TRUE(got.Same(expected)) << c.name << " mode " << mode;
      EXPECT_EQ(got.bitmap.penF, c.pen) << c.name;
      EXPECT_EQ(got.bitmap.penX, 0) << c.name;  // the other pen stays
    }
  }
}

TEST(ZPolyLineTest, BadModesAndShortListsChangeNothing) {
  struct Case {
    const char* name;
    int points;
    int32_t mode;
  };
  // Each case has one fault only: the bad modes come with four usable points, and the short lists
  // with the valid mode 1.
  const Case cases[] = {
      {"mode 0", 4, 0}, {"mode 27", 4, 27}, {"mode -1", 4, -1}, {"no point", 0, 1}, {"one point", 1, 1}};
  for (const Case& c : cases) {
    std::vector<ZPoint> ip;
    std::vector<ZPointF> fp;
    for (int i = 0; i < c.points; ++i) {
      ip.push_back({i * 5, i * 3});
      fp.push_back({i * 5.5, i * 3.25});
    }
    Canvas canvas;
    // The pens start away from zero, so a call that reset them would be noticed as well as one
    // that moved them.
    canvas.bitmap.penX = 9, canvas.bitmap.penY = 8;
    canvas.bitmap.penF = ZPointF{1.5, 2.5};
    const ZPen pen{kWhite, 1, static_cast<ZDrawMode>(c.mode)};
    canvas.drawer.PolyLine(IntArray(ip), pen, ZPoint{});
    canvas.drawer.PolyLineF(FloatArray(fp), pen, ZPoint{});
    // The three calls share one canvas, so a change made by any of them fails the checks below.
    canvas.drawer.PaintHorizontalPolyLine(FloatArray(fp), pen, ZPoint{});
    EXPECT_TRUE(canvas.Changed().empty()) << c.name;
    EXPECT_EQ((ZPoint{canvas.bitmap.penX, canvas.bitmap.penY}), (ZPoint{9, 8})) << c.name;
    EXPECT_EQ(canvas.bitmap.penF, (ZPointF{1.5, 2.5})) << c.name;
  }
}

TEST(ZPolyLineTest, JointsReceiveWhatTheirSegmentsGiveThem) {
  // Integer: both segments draw the joint, so Invert gives it back.
  {
    Canvas c;
    c.drawer.PolyLine(IntArray({{0, 0}, {10, 0}, {10, 10}}), ZPen{kWhite, 1, kDrawInvert}, ZPoint{});
    // The joint (10, 0) is in neither part: it is inverted by the first segment and again by the
    // second, which restores it. That leaves 10 + 10 pixels.
    const PixelSet inverted = Unite(Row(0, 0, 9), Column(10, 1, 10));
    EXPECT_EQ(c.Changed(), inverted);
    for (const auto& [x, y] : inverted) EXPECT_TRUE(c.Inverted(x, y)) << x << "," << y;
  }
  // Fractional: the first segment is 4 long and reaches (6, 3), the second
  // starts there: (6, 3) is inverted twice.
  {
    Canvas c;
    c.drawer.PolyLineF(FloatArray({{2, 3}, {6, 3}, {6, 7}}), ZPen{kWhite, 1, kDrawInvert}, ZPoint{});
    // Columns 2 to 5 and rows 4 to 7 remain, 4 + 4 pixels; the joint (6, 3) belongs to neither
    // run.
    const PixelSet inverted = Unite(Row(3, 2, 5), Column(6, 4, 7));
    EXPECT_EQ(c.Changed(), inverted);
    for (const auto& [x, y] : inverted) EXPECT_TRUE(c.Inverted(x, y)) << x << "," << y;
  }
  // A length that is not whole stops short of the far end.
  for (const auto& points : {std::vector<ZPointF>{{0, 0}, {2.5, 0}}, std::vector<ZPointF>{{2.5, 0}, {0, 0}}}) {
    ZBitmap b(8, 8);
    b.Fill(ZColor(0));
    ZDrawerToZBitmap(&b).PolyLineF(FloatArray(points), ZPen{kWhite, 1, kDrawCopy}, ZPoint{});
    // Whole steps from the start visit 0, 1, 2 in one direction and 2.5, 1.5, 0.5 in the other.
    // Both directions must paint columns 0 to 2 and leave column 3 clear.
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(b.Pixel(x, y), y == 0 && x <= 2 ? 0xFFFFFFFFu : 0u) << x << "," << y;
  }
}

TEST(ZPolyLineTest, PenWidthIsNotReadAndNarrowClipsKeepOnlyTheIntegerLine) {
  const std::vector<ZPoint> zigzag = {{2, 2}, {30, 9}, {5, 40}, {50, 60}};
  const std::vector<ZPointF> zigzagF = {{2.5, 2.25}, {30.75, 9.5}, {5.125, 40}, {50, 60.5}};
  Canvas thin, wide;
  // A half-transparent blend builds up with each pass, so extra coverage from a wider pen would
  // change the result even on pixels already painted.
  thin.drawer.PolyLine(IntArray(zigzag), ZPen{ZColor(0x90FFFFFFu), 1, kDrawAlphaBlend}, ZPoint{});
  thin.drawer.PolyLineF(FloatArray(zigzagF), ZPen{ZColor(0x90FFFFFFu), 1, kDrawAlphaBlend}, ZPoint{});
  wide.drawer.PolyLine(IntArray(zigzag), ZPen{ZColor(0x90FFFFFFu), 5, kDrawAlphaBlend}, ZPoint{});
  wide.drawer.PolyLineF(FloatArray(zigzagF), ZPen{ZColor(0x90FFFFFFu), 5, kDrawAlphaBlend}, ZPoint{});
  EXPECT_TRUE(thin.Same(wide));

  Canvas ints, floats;
  // Rectangle edges are inclusive, so equal left and right values leave a clip one column wide.
  ints.bitmap.SetClipRect(ZRect{20, 0, 20, 63});
  floats.bitmap.SetClipRect(ZRect{20, 0, 20, 63});
  ints.drawer.PolyLine(IntArray({{0, 10}, {40, 10}}), ZPen{kWhite, 1, kDrawCopy}, ZPoint{});
  floats.drawer.PolyLineF(FloatArray({{0, 10}, {40, 10}}), ZPen{kWhite, 1, kDrawCopy}, ZPoint{});
  EXPECT_EQ(ints.Changed(), Row(10, 20, 20));
  // Through this clip the fractional line paints nothing, while the integer one keeps its single
  // pixel. The pen still has to arrive at the end point.
  EXPECT_TRUE(floats.Changed().empty());
  EXPECT_EQ(floats.bitmap.penF, (ZPointF{40, 10}));
}

// A drawer whose own PolyLineF counts its calls before drawing.
class CountingDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  // The qualified call reaches the base drawing code; an unqualified one would call this override
  // again without end. The count shows whether a base method goes through the virtual function.
  void PolyLineF(const ZPointFArray& points, ZPen pen, ZPoint origin) override {
    ++calls;
    ZDrawerToZBitmap::PolyLineF(points, pen, origin);
  }
  int calls = 0;
};

TEST(ZPolyLineTest, HorizontalPolyLineIsThePolyLineOfTheDrawer) {
  std::vector<ZPointF> curve;
  // The curve stays between rows 10 and 50, and the offset (2, -3) used below keeps it inside the
  // 64 x 64 bitmap.
  for (int i = 0; i < 60; ++i) curve.push_back({i * 1.0, 30 + 20 * std::sin(i * 0.3)});
  const FloatArray points(curve);
  const ZPen pen{ZColor(0xA0FFC080u), 1, kDrawAlphaBlend};
  Canvas viaGraph, viaLine;
  // Draws into the first canvas's bitmap in place of that canvas's own drawer, so Same and Changed
  // still apply.
  CountingDrawer counting(&viaGraph.bitmap);
  counting.PaintHorizontalPolyLine(points, pen, ZPoint{2, -3});
  viaLine.drawer.PolyLineF(points, pen, ZPoint{2, -3});
  EXPECT_EQ(counting.calls, 1);
  EXPECT_TRUE(viaGraph.Same(viaLine));
  // Without this, two untouched canvases would pass as equal.
  EXPECT_FALSE(viaGraph.Changed().empty());
  EXPECT_EQ(viaGraph.bitmap.penF, viaLine.bitmap.penF);
}

}  // namespace ZPolyLineTest
