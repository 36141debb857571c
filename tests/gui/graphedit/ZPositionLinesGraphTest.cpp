// The position lines: one line per position across the plot, mapped with
// the view's zoom, none outside the visible part, drawn at the graph's
// opacity; the envelope editor window's own one (half opacity, empty, not
// shown) and the custom shape editor's, which marks the bars' starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZOscillatorCustomShape.h"
#include "gui/graphedit/ZPositionLinesGraph.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZRecordedWindowsScope.h"
#include "tests/support/ZRecordingDrawer.h"

namespace position_lines_graph_test {
namespace {

struct View : ZGraphView {
  View() { plot = ZRect{10, 0, 110, 50}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

struct Drawer : ZRecordingDrawer {
  ZColor GetColor(int32_t) override { return ZColor(0xFF20A040u); }
  void Line(ZPoint from, ZPoint to, ZPen pen) override {
    lines.push_back({from.x, from.y, to.y, to.x, pen.color.Alpha()});
    ZRecordingDrawer::Line(from, to, pen);
  }
  struct Drawn {
    int x, top, bottom, toX;
    int alpha;
  };
  std::vector<Drawn> lines;
};

std::vector<int> Columns(const Drawer& d) {
  std::vector<int> xs;
  for (const auto& l : d.lines) xs.push_back(l.x);
  return xs;
}

TEST(ZPositionLinesGraph, OneVerticalLinePerVisiblePositionAtTheGraphsOpacity) {
  struct Case {
    double start, end;        // the view's horizontal zoom
    std::vector<double> at;   // positions, fractions of the range
    std::vector<int> columns;
  };
  const Case cases[] = {
      {0.0, 1.0, {}, {}},
      {0.0, 1.0, {0.0, 0.25, 0.5, 1.0}, {10, 35, 60, 110}},
      // Zoomed to the middle half: the quarter lands on the left edge, the
      // outer ones are outside.
      {0.25, 0.75, {0.1, 0.25, 0.5, 0.9}, {10, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    View view;
    view.zoomXStart = &c.start;
    view.zoomXEnd = &c.end;
    ZPositionLinesGraph lines;
    lines.alphaFactor = 0.5f;
    lines.Positions = c.at;
    EXPECT_FALSE(lines.TakesEvents()) << "it only shows";
    lines.UpdateMapping(view);
    Drawer d;
    lines.Paint(view, d);
    EXPECT_EQ(Columns(d), c.columns);
    for (const auto& l : d.lines) {
      EXPECT_EQ(l.toX, l.x) << "vertical";
      EXPECT_EQ(l.top, 0);
      EXPECT_EQ(l.bottom, 50) << "across the plot";
      EXPECT_EQ(l.alpha, 127) << "at half opacity";
    }
  }
}

// The envelope editor window holds a position graph at half opacity with
// no positions, which it does not show; the custom shape editor made over
// it shows it in its view, marking where bars 2, 3 and 4 start.
TEST(ZPositionLinesGraph, TheCustomShapeEditorMarksTheBarsWithTheWindowsPositionGraph) {
  testsupport::TempFolder folder;
  testsupport::RecordedWindowsScope windows;
  ZSignalGenerator generator;
  ZEnvelope envelope;
  {
    ZEnvelopeEditorWindow plain(*windows.Root(), ZString("EnvelopeEditor"), ZString("Shape"), envelope);
    EXPECT_FLOAT_EQ(plain.PositionGraph().alphaFactor, 0.5f);
    EXPECT_TRUE(plain.PositionGraph().Positions.empty());
    const auto& graphs = plain.View()->Graphs();
    EXPECT_EQ(std::count(graphs.begin(), graphs.end(), &plain.PositionGraph()), 0) << "not shown by the window";
  }
  auto shape = std::make_unique<ZOscillatorCustomShape>(*windows.Root(), generator);
  const auto& graphs = shape->View()->Graphs();
  EXPECT_EQ(std::count(graphs.begin(), graphs.end(), &shape->PositionGraph()), 1);
  EXPECT_EQ(shape->PositionGraph().Positions, (std::vector<double>{0.25, 0.5, 0.75}));
  // Where the bars axis has its bar marks "2", "3" and "4".
  for (const double at : shape->PositionGraph().Positions) {
    const auto& marks = shape->BarsAxis().labels;
    const bool marked = std::any_of(marks.begin(), marks.end(), [&](const auto& l) { return l->value == at; });
    EXPECT_TRUE(marked) << at;
  }
}

}  // namespace
}  // namespace position_lines_graph_test
