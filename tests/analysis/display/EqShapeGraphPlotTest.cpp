// The equalizer's response curves on a graph view: the outline's rows are
// the response's rows, the range clamps, Nyquist and a flat design, the
// layers' opacities and widths, and a golden of a real three-band design.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../ZSideChainEqTestSupport.h"
#include "analysis/display/EqShapeGraphPlot.h"
#include "analysis/display/ZSideChainEqDisplay.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZZoomButtonsInView.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"

namespace eq_shape_graph_plot_test {
namespace {

// A 600 x 300 plot without an editor.
struct View : ZGraphView {
  View() { plot = ZRect{0, 0, 599, 299}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

// The design the picture shows: a Peak +6 dB at 1 kHz (Q 0.71), a LowShelf
// -4 dB at 100 Hz and a HighPass at 40 Hz, stereo at 48 kHz.
struct ThreeBands {
  ThreeBands() : t(3, 48000.0, 2) {
    t.SetBand(0, ZEqBandType::Peak, 1000.0, 6.0);
    t.SetBand(1, ZEqBandType::LowShelf, 100.0, -4.0);
    t.SetBand(2, ZEqBandType::HighPass, 40.0, 0.0);
    t.Update();
  }
  ZTestEqualizer t;
};

int32_t ColumnOf(const EqShapeGraphCurve& g, double hz) {
  return static_cast<int32_t>(std::lround(g.mapping.MapX(std::log10(hz))));
}

TEST(EqShapeGraphPlot, TheOutlineLiesOnTheResponseAndClampsToTheRange) {
  ThreeBands design;
  EqShapeGraphPlot graph(&design.t.eq, 0);
  View view;
  ZRecordingDrawer drawer;
  drawer.clip = ZRect{0, 0, 599, 299};
  graph.UpdateMapping(view);
  graph.Paint(view, drawer);
  ASSERT_EQ(graph.Points.Count(), 600);
  for (const double hz : {100.0, 1000.0, 10000.0}) {
    const int32_t c = ColumnOf(graph, hz);
    const double x = (c - graph.mapping.originX) * graph.mapping.xUnitsPerPixel - graph.mapping.offsetX;
    const double expected = graph.mapping.MapY(graph.ResponseDb(x));
    EXPECT_NEAR(graph.Points[c].y, expected, 0.5) << hz << " Hz";
    EXPECT_EQ(graph.Points[c].x, c);
  }
  // +6 dB at 1 kHz lies a quarter of the way from the middle to the top.
  EXPECT_NEAR(graph.Points[ColumnOf(graph, 1000.0)].y, 299.0 * (0.5 - 6.0 / 48.0), 1.0);

  // A +30 dB band runs flat on the +24 dB edge; at 32 kHz everything from
  // 16 kHz on lies on the bottom edge.
  ZTestEqualizer loud(1, 32000.0, 1);
  loud.SetBand(0, ZEqBandType::Peak, 1000.0, 30.0);
  loud.Update();
  EqShapeGraphPlot clamped(&loud.eq, 0);
  clamped.UpdateMapping(view);
  clamped.Paint(view, drawer);
  EXPECT_DOUBLE_EQ(clamped.Points[ColumnOf(clamped, 1000.0)].y, 0.0);
  EXPECT_DOUBLE_EQ(clamped.Points[ColumnOf(clamped, 1050.0)].y, 0.0);
  for (int32_t c = ColumnOf(clamped, 16000.0) + 1; c < 600; ++c) EXPECT_DOUBLE_EQ(clamped.Points[c].y, 299.0) << c;

  // No sections: the 0 dB line, on the baseline, so the fill is empty.
  ZTestEqualizer flat(0, 48000.0, 1);
  EqShapeGraphPlot level(&flat.eq, 0);
  level.UpdateMapping(view);
  drawer.log.clear();
  level.Paint(view, drawer);
  for (int32_t c = 0; c < 600; ++c) ASSERT_DOUBLE_EQ(level.Points[c].y, 149.5) << c;

  // A 12 dB display range maps +6 dB halfway up at the next paint.
  const double range = 12.0;
  design.t.eq.DisplayRange = &range;
  graph.Paint(view, drawer);
  EXPECT_NEAR(graph.Points[ColumnOf(graph, 1000.0)].y, 299.0 * 0.25, 1.0);
  const double bad = -3.0;
  design.t.eq.DisplayRange = &bad;
  EXPECT_EQ(graph.DisplayedRange(), 24.0) << "a range that is not positive reads as the default";
}

TEST(EqShapeGraphPlot, OnlyTheClippedColumnsAndTheLayersAskedFor) {
  ThreeBands design;
  EqShapeGraphPlot graph(&design.t.eq, 0);
  View view;
  graph.UpdateMapping(view);
  ZRecordingDrawer drawer;
  const auto count = [&drawer](const char* what) {
    int n = 0;
    for (const std::string& line : drawer.log) n += line.rfind(what, 0) == 0;
    return n;
  };
  // A partial repaint evaluates its columns only; clip restored.
  drawer.clip = ZRect{100, 50, 149, 120};
  graph.Paint(view, drawer);
  EXPECT_EQ(graph.Points.Count(), 50);
  EXPECT_EQ(graph.Points[0].x, 100.0);
  EXPECT_EQ(count("PaintHorizontalGraph"), 1);
  EXPECT_EQ(count("PaintHorizontalPolyLine"), 1);
  EXPECT_EQ(drawer.clip.left, 100);
  EXPECT_EQ(drawer.clip.right, 149);

  // Outside the plot nothing is drawn.
  drawer.log.clear();
  drawer.clip = ZRect{700, 0, 800, 100};
  graph.Paint(view, drawer);
  EXPECT_TRUE(drawer.log.empty());

  // Opacity 0 skips a layer.
  drawer.clip = ZRect{0, 0, 599, 299};
  graph.FillOpacity = 0.0f;
  drawer.log.clear();
  graph.Paint(view, drawer);
  EXPECT_EQ(count("PaintHorizontalGraph"), 0);
  EXPECT_EQ(count("PaintHorizontalPolyLine"), 1);
  graph.LineOpacity = 0.0f;
  drawer.log.clear();
  graph.Paint(view, drawer);
  EXPECT_EQ(count("PaintHorizontalPolyLine"), 0);
}

// The display object: the model's listener while it lives, and safe when
// its view goes first.
TEST(ZSideChainEqDisplay, ListensWhileItLivesAndOutlivesItsView) {
  ThreeBands design;
  ZControl root;
  struct CountingEditor : ZGraphEditor {
    using ZGraphEditor::ZGraphEditor;
    void Invalidate() override { ++invalidations; }
    int invalidations = 0;
  };
  auto* editor = new CountingEditor(&root, ZString("Equalizer"));
  {
    ZSideChainEqDisplay display(design.t.eq);
    EXPECT_EQ(design.t.eq.Listener, &display);
    display.AddTo(*editor);
    EXPECT_EQ(editor->XAxis, &display.FrequencyAxis);
    EXPECT_DOUBLE_EQ(editor->XMin, ZSideChainEqBase::kMinX);
    EXPECT_DOUBLE_EQ(editor->YMax, 24.0);
    editor->invalidations = 0;
    design.t.eq.Update();
    design.t.eq.NotifyChanged();
    EXPECT_EQ(editor->invalidations, 1);
  }
  EXPECT_EQ(design.t.eq.Listener, nullptr);
  EXPECT_EQ(editor->XAxis, nullptr);

  ZSideChainEqDisplay display(design.t.eq);
  auto* second = new ZGraphEditor(&root, ZString("Second"));
  display.AddTo(*second);
  delete second;
  design.t.eq.Update();
  design.t.eq.NotifyChanged();  // the view is gone: nothing is touched
  EXPECT_EQ(display.LeftCurve.view, nullptr);
}

class EqShapeGraphPlotGolden : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
  }
  ZTexturedStyle style;
};

TEST_F(EqShapeGraphPlotGolden, AThreeBandDesignWithItsAxes) {
  style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString("1")));
  style.Initialize(nullptr);
  ThreeBands design;
  ZSideChainEqDisplay display(design.t.eq);
  testsupport::Styled<ZControl> window(nullptr, 2);
  window.CaptionKind = 0;
  auto* editor = new ZGraphEditor(&window, ZString("Equalizer"));
  display.AddTo(*editor);
  window.SetStyle(&style);
  window.SetBounds(0, 0, 600, 300);
  // The client control: it gets the client area inside the window's frame.
  window.SetMainControl(editor);
  ZBitmap picture = testsupport::SolidBitmap(600, 300, 0xFF202830u);
  ZDrawerToZBitmap drawer(&picture);
  window.LayoutActive = true;
  window.MarkLayoutDirty();
  window.PerformPaintDispatch(drawer, window.RectInWindow());
  EXPECT_EQ(testsupport::ExpectZoomButtonsWhole(window), 8);
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "eqgraph-three-bands.png", 2);
}

}  // namespace
}  // namespace eq_shape_graph_plot_test
