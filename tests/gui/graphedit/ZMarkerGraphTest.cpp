// The marker line: where its value lands, its fading side lines, a bound
// value, and a marker count of 0.
#include <gtest/gtest.h>

#include <vector>

#include "gui/graphedit/ZMarkerGraph.h"
#include "tests/support/ZRecordingDrawer.h"

namespace marker_graph_test {
namespace {

struct View : ZGraphView {
  View() { plot = ZRect{10, 0, 110, 50}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

struct Drawer : ZRecordingDrawer {
  ZColor GetColor(int32_t) override { return ZColor(0xFF20A040u); }
  void LineToF(ZPointF from, ZPointF to, ZPen pen) override {
    lines.push_back({from.x, pen.color.Alpha()});
    ZRecordingDrawer::LineToF(from, to, pen);
  }
  void Line(ZPoint from, ZPoint to, ZPen pen) override {
    lines.push_back({static_cast<double>(from.x), pen.color.Alpha()});
    ZRecordingDrawer::Line(from, to, pen);
  }
  struct Drawn {
    double x;
    int alpha;
  };
  std::vector<Drawn> lines;
};

struct Counter : ZEventReceiver {
  void On(ZMarkerGraphPaint*) { ++paints; }
  int paints = 0;
};

TEST(ZMarkerGraph, ValueFadesBindingAndCount) {
  View view;
  const double start = 0.2, end = 0.6;
  view.zoomXStart = &start;
  view.zoomXEnd = &end;
  ZMarkerGraph marker;
  Counter counter;
  marker.PaintEvent.AddListener(&counter, &Counter::On);
  Drawer d;
  // Count 0: only the paint event.
  marker.Value = 0.4;
  marker.Paint(view, d);
  EXPECT_EQ(counter.paints, 1);
  EXPECT_TRUE(d.lines.empty());
  marker.MarkerCount = 1;
  // At xmin: the plot's left edge; slightly outside: nothing.
  marker.Value = 0.2;
  marker.Paint(view, d);
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(d.lines[0].x, 10.0);
  d.lines.clear();
  marker.Value = 0.2 - 1e-9;
  marker.Paint(view, d);
  EXPECT_TRUE(d.lines.empty());
  // Fades 3 and 3 with an opaque colour: five lines, 255, 127, 127, 85, 85.
  marker.Value = 0.4;
  marker.LeftFades = marker.RightFades = 3;
  marker.Paint(view, d);
  ASSERT_EQ(d.lines.size(), 5u);
  const int alphas[] = {255, 127, 85, 127, 85};
  const double xs[] = {60.0, 59.0, 58.0, 61.0, 62.0};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.lines[i].alpha, alphas[i]) << i;
    EXPECT_DOUBLE_EQ(d.lines[i].x, xs[i]) << i;
  }
  // A bound value moves the line at the next paint; whole pixels round.
  double owned = 0.5;
  marker.Bound = &owned;
  marker.LeftFades = marker.RightFades = 0;
  marker.WholePixels = true;
  owned = 0.301;
  d.lines.clear();
  marker.Paint(view, d);
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(d.lines[0].x, 35.0);
  EXPECT_EQ(counter.paints, 5);
}

}  // namespace
}  // namespace marker_graph_test
