// The horizontal graphs and SetPixel of the software drawer: the closed
// outline built in the caller's array, the array given back as it was, and
// the single pixel store.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZTestImage.h"

namespace ZHorizontalGraphTest {

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

void Put(ZPointFArray& a, const std::vector<ZPointF>& p) {
  for (const ZPointF& q : p) a.Add(q);
}

std::vector<ZPointF> Elements(const ZPointFArray& a) { return std::vector<ZPointF>(a.begin(), a.end()); }

// Any non-zero word counts as painted, so the bitmap has to be filled with 0 before the drawing
// under test, and a pixel drawn in colour 0 would go unseen.
PixelSet Painted(const ZBitmap& b) {
  PixelSet s;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != 0) s.insert({x, y});
  return s;
}

PixelSet Runs(std::initializer_list<std::array<int32_t, 3>> runs) {  // {y, first x, last x}
  PixelSet s;
  for (const auto& r : runs)
    for (int32_t x = r[1]; x <= r[2]; ++x) s.insert({x, r[0]});
  return s;
}

// A drawer whose own fractional FillPolygon looks at the outline it gets,
// and can be told to fail.
class WatchingDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::FillPolygon;
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  // The outline is copied and its capacity noted before any throw, so a failed call can still be
  // examined after the caller's array has lost the added points.
  void FillPolygon(const ZPointFArray& points, ZColor color, ZDrawMode mode, ZPoint origin) override {
    ++calls;
    seenCount = points.Count();
    seenCapacity = points.Capacity();
    seenInline = points.IsInline();
    seen = Elements(points);
    if (fail == Failure::kSystem) throw std::runtime_error("fill failed");
    if (fail == Failure::kFramework) throw ZException(ZString("stop"));
    ZDrawerToZBitmap::FillPolygon(points, color, mode, origin);
  }
  int calls = 0, seenCount = 0, seenCapacity = 0;
  bool seenInline = false;
  // Both kinds of failure stop inside the graph methods, but only the standard exception is
  // reported.
  enum class Failure { kNone, kSystem, kFramework } fail = Failure::kNone;
  std::vector<ZPointF> seen;
};

TEST(ZHorizontalGraphTest, GraphsFillDownOrUpToTheirBaseLine) {
  struct Case {
    std::vector<ZPointF> curve;
    int32_t base;
    PixelSet expected;
  };
  // In the third case the base line cuts the curve: the line from (0, 2) to (10, 8) passes 5 at x
  // = 5, so the fill lies below the curve on the left and above it on the right, and row 5 is
  // full. One point or none encloses nothing.
  const Case cases[] = {
      {{{0, 2}, {10, 6}},
       9,
       Runs({{2, 0, 0}, {3, 0, 2}, {4, 0, 5}, {5, 0, 7}, {6, 0, 10}, {7, 0, 10}, {8, 0, 10}, {9, 0, 10}})},
      {{{0, 2}, {10, 6}}, 0, {}},
      {{{0, 2}, {10, 8}}, 5, Runs({{2, 0, 0}, {3, 0, 1}, {4, 0, 3}, {5, 0, 10}, {6, 7, 10}, {7, 9, 10}, {8, 10, 10}})},
      {{{3, 3}}, 20, {}},
      {{}, 20, {}},
  };
  // The counts also cover the case with base 0, whose pixel set is not spelled out: an empty
  // expected set skips the set comparison. The first count is 1 + 3 + 6 + 8 + 4 * 11 = 62.
  const size_t counts[] = {62, 51, 25, 0, 0};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ZBitmap b(32, 32);
    b.Fill(ZColor(0));
    ZPointFArray points;
    Put(points, c.curve);
    ZDrawerToZBitmap(&b).PaintHorizontalGraph(points, c.base, ZColor(0xFFFFFFFFu), ZColor(0xFF000000u), kDrawCopy,
                                              ZPoint{});
    const PixelSet painted = Painted(b);
    EXPECT_EQ(painted.size(), counts[i]) << i;
    if (!c.expected.empty()) {
      EXPECT_EQ(painted, c.expected) << i;
    }
    EXPECT_EQ(Elements(points), c.curve) << i;
  }
}

TEST(ZHorizontalGraphTest, GraphsFillTheirOutlineThroughTheDrawersOwnPolygon) {
  const std::vector<ZPointF> upper = {{1.5, 4}, {8, 2.25}, {20, 6}, {30.5, 3}};
  const std::vector<ZPointF> lower = {{1, 20}, {15, 26.5}, {29, 18}};
  const ZColor colour(0xA0FF8040u);
  const ZPoint offset{1, 2};
  struct Case {
    const char* name;
    std::vector<ZPointF> first, second;
    bool sameArray;
  };
  const Case cases[] = {{"two curves", upper, lower, false},
                        {"an empty second curve", upper, {}, false},
                        {"one array twice", upper, upper, true}};
  for (const Case& c : cases) {
    ZBitmap got(40, 40), expected(40, 40);
    // Alpha blending depends on what lies underneath, so both pictures start from the same
    // pattern.
    testsupport::FillPatterned(got, 3, true);
    testsupport::FillPatterned(expected, 3, true);
    ZPointFArray first, second;
    Put(first, c.first);
    Put(second, c.second);
    WatchingDrawer drawer(&got);
    // Passing one object for both curves covers the case in which the array being extended is also
    // the one being read.
    drawer.PaintHorizontalIntervalGraph(first, c.sameArray ? first : second, colour, kDrawAlphaBlend, offset);
    std::vector<ZPointF> outline = c.first;
    // The first curve runs forwards and the second backwards, so the outline goes round without
    // crossing itself: after (30.5, 3) come (29, 18), (15, 26.5) and (1, 20).
    outline.insert(outline.end(), c.second.rbegin(), c.second.rend());
    ZPointFArray closed;
    Put(closed, outline);
    ZDrawerToZBitmap(&expected).FillPolygon(closed, colour, kDrawAlphaBlend, offset);
    EXPECT_EQ(drawer.calls, 1) << c.name;
    EXPECT_EQ(drawer.seen, outline) << c.name;
    EXPECT_TRUE(testsupport::SamePixels(got, expected)) << c.name;
    EXPECT_EQ(Elements(first), c.first) << c.name;
  }
  // The base-line graph hands over the curve, the point under its last
  // point and the point under its first.
  ZBitmap b(40, 40);
  WatchingDrawer drawer(&b);
  ZPointFArray curve;
  Put(curve, upper);
  drawer.PaintHorizontalGraph(curve, 30, colour, colour, kDrawAlphaBlend, offset);
  std::vector<ZPointF> outline = upper;
  // The added points carry the base 30 without the offset (1, 2), which travels to FillPolygon as
  // its own argument.
  outline.push_back({30.5, 30});
  outline.push_back({1.5, 30});
  EXPECT_EQ(drawer.seen, outline);
}

TEST(ZHorizontalGraphTest, TheCallersArrayComesBackOnTheCapacityRule) {
  struct Case {
    const char* name;
    int32_t count, capacityBefore;
    int32_t capacityDuring;
    bool inlineDuring;
    int32_t capacityAfter;
  };
  // Two points are added for the call. 10 + 2 stays inline at exactly 12; 32 + 2 passes the inline
  // limit of 32 and goes to 64; 63 + 2 passes 64 and goes to 128. Afterwards the capacity follows
  // the count alone: the count itself up to 32, else the next power of two, so 40 points end at 64
  // even after a start at 128.
  const Case cases[] = {
      {"a short curve stays inline", 10, 10, 12, true, 10},
      {"32 points move to the heap and back", 32, 32, 64, false, 32},
      {"a capacity above the rule is brought down to it", 40, 128, 128, false, 64},
      {"a heap curve grows at its power of two", 63, 64, 128, false, 64},
  };
  for (const Case& c : cases) {
    ZBitmap b(64, 64);
    WatchingDrawer drawer(&b);
    ZPointFArray points;
    std::vector<ZPointF> curve;
    for (int32_t i = 0; i < c.count; ++i) curve.push_back({i * 1.0, 10 + (i % 7) * 1.5});
    Put(points, curve);
    // Set after the points are in, since adding them would otherwise decide the capacity the call
    // starts with.
    points.SetCapacity(c.capacityBefore);
    drawer.PaintHorizontalGraph(points, 40, ZColor(0xFFFFFFFFu), ZColor(0), kDrawCopy, ZPoint{});
    EXPECT_EQ(drawer.seenCount, c.count + 2) << c.name;
    EXPECT_EQ(drawer.seenCapacity, c.capacityDuring) << c.name;
    EXPECT_EQ(drawer.seenInline, c.inlineDuring) << c.name;
    EXPECT_EQ(points.Count(), c.count) << c.name;
    EXPECT_EQ(points.Capacity(), c.capacityAfter) << c.name;
    EXPECT_EQ(points.IsInline(), c.capacityAfter <= 32) << c.name;
    EXPECT_EQ(Elements(points), curve) << c.name;
  }
}

// The observer lambda captures nothing, so this pointer is its way to the live capture; only one
// ReportCapture can be in place at a time.
std::vector<std::u16string>* gReports = nullptr;

struct ReportCapture {
  ReportCapture() {
    gReports = &reports;
    ZSetReportObserver([](const ZString& text) { gReports->push_back(text.ToU16()); });
  }
  ~ReportCapture() {
    // The observer goes first, so no report can arrive once the pointer is null.
    ZSetReportObserver(nullptr);
    gReports = nullptr;
  }
  std::vector<std::u16string> reports;
};

TEST(ZHorizontalGraphTest, AFailureInsideTheFillLeavesTheArrayAsItWas) {
  using Failure = WatchingDrawer::Failure;
  for (const Failure failure : {Failure::kSystem, Failure::kFramework}) {
    ReportCapture capture;
    ZBitmap b(64, 64);
    b.Fill(ZColor(0));
    WatchingDrawer drawer(&b);
    drawer.fail = failure;
    ZPointFArray points, second;
    std::vector<ZPointF> curve;
    for (int32_t i = 0; i < 32; ++i) curve.push_back({i * 2.0, 5.0 + i});
    Put(points, curve);
    Put(second, curve);
    drawer.PaintHorizontalGraph(points, 50, ZColor(0xFFFFFFFFu), ZColor(0), kDrawCopy, ZPoint{});
    // The second call starts from the array that the failed first one left. It joins 32 + 32
    // points, which need a capacity of 64, and that is the value seenCapacity holds afterwards.
    drawer.PaintHorizontalIntervalGraph(points, second, ZColor(0xFFFFFFFFu), kDrawCopy, ZPoint{});
    EXPECT_EQ(drawer.calls, 2);
    EXPECT_EQ(drawer.seenCapacity, 64);  // grown for the call
    EXPECT_EQ(Elements(points), curve);
    EXPECT_EQ(points.Capacity(), 32);
    EXPECT_TRUE(Painted(b).empty());
    const std::vector<std::u16string> reported =
        failure == Failure::kSystem
            ? std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZDrawerToZBitmap::PaintHorizontalGraph",
                                          u"SYSTEM EXCEPTION! "
                                          u"ZDrawerToZBitmap::PaintHorizontalIntervalGraph"}
            : std::vector<std::u16string>{};
    EXPECT_EQ(capture.reports, reported);
  }
}

TEST(ZHorizontalGraphTest, CurvesThatAreNotFiniteDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // One bad point in the middle, in y or in x, drops the whole graph rather than one segment.
  for (const ZPointF bad : {ZPointF{5, nan}, ZPointF{inf, 5}}) {
    ZBitmap b(32, 32);
    b.Fill(ZColor(0));
    ZPointFArray points;
    Put(points, {{0, 2}, bad, {10, 6}});
    ZDrawerToZBitmap(&b).PaintHorizontalGraph(points, 20, ZColor(0xFFFFFFFFu), ZColor(0), kDrawCopy, ZPoint{});
    EXPECT_TRUE(Painted(b).empty());
    EXPECT_EQ(points.Count(), 3);
  }
}

TEST(ZHorizontalGraphTest, SetPixelStoresTheWordInsideTheClipOnly) {
  ZBitmap b(16, 16);
  b.Fill(ZColor(0x11223344u));
  // The clip's right and bottom edges belong to it: (9, 12) is stored, (10, 12) and (9, 13) are
  // not.
  b.SetClipRect(ZRect{3, 4, 9, 12});
  ZDrawerToZBitmap drawer(&b);
  // An alpha of 0 shows that the word is stored as it is, with no blending.
  const ZColor clear(0x00ABCDEFu);
  for (const ZPoint p : {ZPoint{3, 4}, ZPoint{9, 12}, ZPoint{2, 4}, ZPoint{3, 3}, ZPoint{10, 12}, ZPoint{9, 13},
                         ZPoint{INT32_MIN, INT32_MAX}})
    drawer.SetPixel(p, clear);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const bool corner = (x == 3 && y == 4) || (x == 9 && y == 12);
      EXPECT_EQ(b.Pixel(x, y), corner ? 0x00ABCDEFu : 0x11223344u) << x << "," << y;
    }
  ZDrawerToZBitmap().SetPixel(ZPoint{0, 0}, clear);  // no target: nothing
}

}  // namespace ZHorizontalGraphTest
