/*
 * Checks how a graph converts values to pixels, picks its drawing colour, converts decibels and
 * leaves its view. The mapping is a snapshot: a changed range, flag or zoom shows in MapX and MapY
 * only after the next UpdateMapping, so each step below calls it again.
 */
#include <gtest/gtest.h>

#include "core/ZValueText.h"
#include "gui/ZGraph.h"
#include "gui/ZNumberFormatter.h"
#include "params/ZCurveGraph.h"
#include "tests/params/ZTimeGraphTestDoubles.h"

namespace graph_mapping_test {

namespace {

TEST(ZGraphMappingTest, RangeMapsOntoThePlot) {
  // The plot spans x 10 .. 110 and y 0 .. 50. The default range 0 .. 1 puts 0.5 at 10 + 50 = 60
  // across and at 25 down, one pixel being 0.01 units.
  ZTestGraphView view(10, 0, 110, 50);
  ZGraph graph;
  graph.flags = ZGraph::kVisible;  // follows no zoom until told
  graph.UpdateMapping(view);
  EXPECT_DOUBLE_EQ(graph.mapping.MapX(0.5), 60.0);
  EXPECT_DOUBLE_EQ(graph.mapping.MapY(0.5), 25.0);
  EXPECT_DOUBLE_EQ(graph.mapping.MapY(1.0), 0.0);  // larger values higher
  EXPECT_DOUBLE_EQ(graph.mapping.xUnitsPerPixel, 0.01);

  // The horizontal zoom is followed only with its flag.
  const double start = 0.5, end = 1.0;
  // The view holds pointers to the zoom bounds, so these locals must live as long as mappings are
  // updated from it.
  view.zoomXStart = &start;
  view.zoomXEnd = &end;
  graph.UpdateMapping(view);
  EXPECT_DOUBLE_EQ(graph.mapping.MapX(0.75), 85.0);
  graph.flags |= ZGraph::kFollowZoomX;
  graph.UpdateMapping(view);
  // With the zoom 0.5 .. 1.0 followed, 0.75 is the middle of the visible part and moves from 85 to
  // 60.
  EXPECT_DOUBLE_EQ(graph.mapping.MapX(0.75), 60.0);
  EXPECT_DOUBLE_EQ(graph.mapping.MapX(0.5), 10.0);
  EXPECT_DOUBLE_EQ(graph.mapping.MapX(1.0), 110.0);
  EXPECT_DOUBLE_EQ(graph.mapping.MapY(0.5), 25.0);

  ZGraph ranged;
  ranged.y0 = -80.0;
  ranged.y1 = 0.0;
  ranged.flags |= ZGraph::kFollowZoomY;
  const double vStart = 0.5, vEnd = 1.0;
  view.zoomYStart = &vStart;
  view.zoomYEnd = &vEnd;
  ranged.UpdateMapping(view);
  // The upper half of -80 .. 0 is visible, so -40 sits on the bottom edge. The inverse span
  // checked below still covers the whole 80, not the zoomed 40.
  EXPECT_DOUBLE_EQ(ranged.mapping.MapY(-40.0), 50.0);
  EXPECT_DOUBLE_EQ(ranged.mapping.MapY(0.0), 0.0);
  EXPECT_DOUBLE_EQ(ranged.mapping.ySpanInverse, 1.0 / 80.0);

  double r[4] = {9, 9, 9, 9};
  graph.GetDefaultRange(r[0], r[1], r[2], r[3]);
  EXPECT_EQ(r[0], 0.0);
  EXPECT_EQ(r[1], 1.0);
  EXPECT_EQ(r[2], 0.0);
  EXPECT_EQ(r[3], 1.0);
}

TEST(ZGraphMappingTest, DrawColourAlphas) {
  struct Case {
    uint32_t own;
    float factor;
    uint32_t style;
    uint32_t expected;
  };
  // A nonzero own alpha selects the graph's own RGB, a zero one the style's. In the third row the
  // factor 0.5 becomes 128, and (128 * 255) >> 8 = 127, or 0x7F.
  const Case cases[] = {
      {0x80112233u, 1.0f, 0xFF445566u, 0x80112233u},  // own alpha 128 over 255
      {0x00112233u, 1.0f, 0x00445566u, 0x01445566u},  // both alphas 0: 1
      {0x00112233u, 0.5f, 0xFF445566u, 0x7F445566u},  // the style's, scaled
      {0x80112233u, 4.0f, 0x80445566u, 0x80112233u},  // clamped to 255: (256 * 128) >> 8
      {0x00112233u, 2.0f, 0xC0445566u, 0xFF445566u},  // clamped to 255
  };
  ZTestGraphView view(0, 0, 10, 10);
  for (const Case& c : cases) {
    ZGraph graph;
    graph.styleColorIndex = 7;
    graph.ownColor = ZColor(c.own);
    graph.alphaFactor = c.factor;
    ZRecordingDrawer drawer;
    drawer.style = ZColor(c.style);
    EXPECT_EQ(graph.GetDrawColor(view, drawer), ZColor(c.expected)) << std::hex << c.own << " " << c.style;
    EXPECT_EQ(drawer.styleIndex, 7);
  }
}

TEST(ZGraphMappingTest, DecibelCurveOverEightyDecibels) {
  ZDecibelCurveGraph curve;
  EXPECT_DOUBLE_EQ(curve.ToDisplay(-80.0), 0.0);
  EXPECT_DOUBLE_EQ(curve.ToDisplay(0.0), 1.0);
  EXPECT_DOUBLE_EQ(curve.FromDisplay(0.5), -40.0);
  // Both directions must undo each other: -12.5 dB is 67.5 / 80 = 0.84375 on the display and comes
  // back unchanged.
  EXPECT_DOUBLE_EQ(curve.FromDisplay(curve.ToDisplay(-12.5)), -12.5);
  ZString text;
  curve.ValueText(text, ZNumberFormatter(&FormatFrequency), 1500.0);
  EXPECT_TRUE(text == "1500 Hz");
  EXPECT_EQ(curve.ownColor, ZColor(0x00FFFFFFu));
  EXPECT_FLOAT_EQ(curve.lineAlpha, 0.9f);
  EXPECT_EQ(curve.scaleX, 1.0);
}

TEST(ZGraphMappingTest, GraphLeavesItsViewWhenDestroyed) {
  ZTestGraphView view(0, 0, 10, 10);
  auto* curve = new ZCurveGraph();
  view.AddGraph(curve, 1);
  // The test deletes the curve itself while the view is still alive; the curve's destructor has to
  // take it off the view's list, or the view would keep a dangling pointer.
  delete curve;
  ASSERT_EQ(view.removed.size(), 1u);
  EXPECT_EQ(view.removed[0], curve);
  EXPECT_TRUE(view.graphs.empty());
}

}  // namespace

}  // namespace graph_mapping_test
