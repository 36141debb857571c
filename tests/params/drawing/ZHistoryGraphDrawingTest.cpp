// A level history painted through the software drawer: its filled area
// and its curve come out as the reference fill and the segments of the
// same points.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "params/ZHistoryGraph.h"
#include "tests/params/ZTimeGraphTestDoubles.h"
#include "tests/support/ZPolygonFillModel.h"
#include "tests/support/ZTestImage.h"

namespace ZHistoryGraphDrawingTest {

// The software drawer with a style colour, keeping the points it is given.
class StyledDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  // The index is ignored, so every style gives the same colour.
  ZColor GetColor(int32_t) override { return ZColor(0xFF204060u); }
  void PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor color2, ZDrawMode mode,
                            ZPoint origin) override {
    // Keeps a copy of the points and then paints for real, so the reference can be built from
    // exactly what was drawn.
    filled.push_back({std::vector<ZPointF>(points.begin(), points.end()), {}, baseY, color1});
    ZDrawerToZBitmap::PaintHorizontalGraph(points, baseY, color1, color2, mode, origin);
  }
  void PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color, ZDrawMode mode,
                                    ZPoint origin) override {
    filled.push_back({std::vector<ZPointF>(first.begin(), first.end()),
                      std::vector<ZPointF>(second.begin(), second.end()), 0, color});
    ZDrawerToZBitmap::PaintHorizontalIntervalGraph(first, second, color, mode, origin);
  }
  void PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint origin) override {
    lines.push_back({std::vector<ZPointF>(points.begin(), points.end()), {}, 0, pen.color});
    ZDrawerToZBitmap::PaintHorizontalPolyLine(points, pen, origin);
  }
  struct Call {
    std::vector<ZPointF> first, second;
    // The row the area is filled down to; it stays 0 for bands and lines, which have none.
    int32_t base;
    ZColor color;
  };
  std::vector<Call> filled, lines;
};

// Runs twice: first with one series filled down to a base row, then with two series and the band
// between them.
TEST(ZHistoryGraphDrawingTest, AreaAndCurveAreTheReferenceFillAndSegments) {
  for (const bool band : {false, true}) {
    ZTestGraphView view(10, 4, 109, 54);
    ZHistoryGraph graph;
    ZAlignedArray<float> first, second;
    for (int32_t i = 0; i < 70; ++i) {
      // The remainder less 5 runs from -5 to 5, so the levels jump about between 0.1 and 0.9; i =
      // 1 gives 4 - 5 = -1 and 0.42.
      first.Add(0.5f + 0.4f * static_cast<float>((i * 37) % 11 - 5) / 5.0f);
      second.Add(0.2f + 0.01f * static_cast<float>(i % 9));
    }
    graph.SetSource(0, &first);
    if (band) {
      graph.SetSource(1, &second);
      graph.SetBand(true);
    }
    graph.Unroll();
    graph.UpdateMapping(view);
    // The reference below consists of a fill and line segments only, so no markers may be painted.
    graph.markerSize = 0;

    ZBitmap got(128, 64), expected(128, 64);
    // Both bitmaps start from the same pattern, since blended pixels depend on what lies under
    // them.
    testsupport::FillPatterned(got, 21, true);
    testsupport::FillPatterned(expected, 21, true);
    StyledDrawer drawer(&got);
    graph.Paint(view, drawer);
    // The counts must hold before going on, because filled[0] is read below.
    ASSERT_EQ(drawer.filled.size(), 1u) << band;
    ASSERT_EQ(drawer.lines.size(), band ? 2u : 1u) << band;
    EXPECT_EQ(got.GetClip(), (ZRect{0, 0, 127, 63}));  // given back

    // The reference: the closed outline filled, then each curve's segments.
    const StyledDrawer::Call& fill = drawer.filled[0];
    std::vector<ZPointF> outline = fill.first;
    if (band) {
      // The second curve is added backwards, so the outline runs right along the first and left
      // along the second without crossing itself.
      outline.insert(outline.end(), fill.second.rbegin(), fill.second.rend());
    } else {
      // Without a band the outline drops to the base row under the last point and returns along it
      // to below the first.
      outline.push_back({fill.first.back().x, static_cast<double>(fill.base)});
      outline.push_back({fill.first.front().x, static_cast<double>(fill.base)});
    }
    expected.SetClipRect(view.plot);
    // The fill comes before the curves: blending in the other order would give different pixels
    // where they overlap.
    ZPolygonFillModel::RefFill(expected, ZPolygonFillModel::Truncated(outline), kDrawAlphaBlend, fill.color);
    ZDrawerToZBitmap reference(&expected);
    for (const StyledDrawer::Call& line : drawer.lines)
      for (size_t i = 1; i < line.first.size(); ++i)
        reference.LineToF(line.first[i - 1], line.first[i], ZPen{line.color, 1, kDrawAlphaBlend});
    // All 128 * 64 pixels of 4 bytes must match exactly, with no tolerance.
    EXPECT_EQ(std::memcmp(got.Pixels(), expected.Pixels(), 128 * 64 * 4), 0) << band;
    ZBitmap pattern(128, 64);
    // A fresh copy of the background guards against both pictures agreeing only because nothing
    // was painted.
    testsupport::FillPatterned(pattern, 21, true);
    EXPECT_NE(std::memcmp(got.Pixels(), pattern.Pixels(), 128 * 64 * 4), 0) << band;  // something was drawn
  }
}

}  // namespace ZHistoryGraphDrawingTest
