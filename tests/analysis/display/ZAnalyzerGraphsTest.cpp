// The analyzer's curves: the hold and its decay, normalising together,
// views sharing one zoom and their lifetimes either way round, bars and
// the filled curve, stacked colour strips, the peak labels, and the
// display maximum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ZEqDisplayTestSupport.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "analysis/display/ZAnalyzerGraphs.h"
#include "analysis/display/ZSpectrumAnalyzerGraphs.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "tests/support/ZRecordingDrawer.h"

namespace analyzer_graphs_test {
namespace {

constexpr int32_t kPoints = ZAnalyzerGraph::kPoints;

// A 1024 x 201 plot from (0, 0): one pixel column per display point.
struct View : ZGraphView {
  View() { plot = ZRect{0, 0, 1023, 200}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

struct Drawer : ZRecordingDrawer {
  Drawer() { clip = ZRect{0, 0, 1023, 200}; }
  int32_t ScaleX(int32_t n) override { return n; }
  ZColor GetColor(int32_t) override { return colour; }
  void FillCircle(ZPoint p, int32_t radius, ZColor c, ZDrawMode m) override {
    marks.push_back({p, c});
    ZRecordingDrawer::FillCircle(p, radius, c, m);
  }
  void FillRectangleGradient(ZRect r, ZColor a, ZColor b, int32_t d, ZDrawMode m) override {
    bars.push_back(r);
    ZRecordingDrawer::FillRectangleGradient(r, a, b, d, m);
  }
  void FillRectangle(ZRect r, ZColor c, ZDrawMode m) override {
    if (r.left == r.right) strips.push_back(r);
    ZRecordingDrawer::FillRectangle(r, c, m);
  }
  struct Mark {
    ZPoint p;
    ZColor c;
  };
  ZColor colour{0xFFFFFFFFu};
  std::vector<Mark> marks;
  std::vector<ZRect> bars, strips;
};

TEST(ZAnalyzerGraphs, TheHoldFallsBySqrtDecayAndNormalisingTogether) {
  ZSpectrumAnalyzer analyzer;
  float spectrum[kPoints] = {};
  ZAnalyzerComparisonCurve curve;
  curve.Analyzer = &analyzer;
  curve.Comparison = spectrum;
  double decay = 0.0;
  curve.Decay = &decay;
  spectrum[500] = 1.0f;
  EXPECT_FLOAT_EQ(curve.Refresh(), 1.0f);
  spectrum[500] = 0.0f;
  spectrum[10] = 0.25f;
  EXPECT_FLOAT_EQ(curve.Refresh(), 0.25f) << "Decay 0: exactly the newest spectrum";
  EXPECT_EQ(curve.DisplaySpectrum[500], 0.0f);
  decay = 0.25;
  spectrum[10] = 0.0f;
  spectrum[500] = 1.0f;
  curve.Refresh();
  spectrum[500] = 0.0f;
  for (const float expected : {0.5f, 0.25f, 0.125f}) {
    curve.Refresh();
    EXPECT_NEAR(curve.DisplaySpectrum[500], expected, 1e-6);
  }
  spectrum[500] = 0.9f;
  curve.Refresh();
  EXPECT_NEAR(curve.DisplaySpectrum[500], 0.9f, 1e-6) << "a higher value takes over";

  // Normalising: together by the common maximum, or alone.
  bool normalize = true, together = true;
  float common = 2.0f;
  curve.NormalizeLink = &normalize;
  curve.CommonMaximum = &common;
  curve.UseCommonMaximum = &together;
  std::fill(curve.DisplaySpectrum, curve.DisplaySpectrum + kPoints, 0.0f);
  curve.DisplaySpectrum[7] = 1.0f;
  curve.Normalize();
  EXPECT_FLOAT_EQ(curve.DisplaySpectrum[7], 0.5f) << "a lower curve stays below 0 dB";
  together = false;
  curve.Normalize();
  EXPECT_FLOAT_EQ(curve.DisplaySpectrum[7], 1.0f) << "alone: its own maximum";
  std::fill(curve.DisplaySpectrum, curve.DisplaySpectrum + kPoints, 0.0f);
  curve.Normalize();
  EXPECT_EQ(curve.DisplaySpectrum[7], 0.0f) << "silence stays silence (divisor 0.0001)";
}

// Stored settings are kept as loaded: a NaN Decay or Gain paints as its
// default does.
TEST(ZAnalyzerGraphs, ANotANumberDecayOrGainPaintsAsTheDefault) {
  ZSpectrumAnalyzer analyzer;
  float spectrum[kPoints];
  for (int32_t k = 0; k < kPoints; ++k) spectrum[k] = 0.01f + 0.5f * (k % 97 == 0);
  View view;
  const auto paint = [&](double decay, double gain) {
    ZAnalyzerComparisonCurve curve;
    curve.Analyzer = &analyzer;
    curve.Comparison = spectrum;
    curve.Decay = &decay;
    curve.Links.gain = &gain;
    curve.UpdateMapping(view);
    curve.Refresh();
    curve.Refresh();
    Drawer d;
    curve.Paint(view, d);
    std::vector<double> rows;
    for (int32_t i = 0; i < curve.Points.Count(); ++i) rows.push_back(curve.Points[i].y);
    return rows;
  };
  const std::vector<double> plain = paint(0.0, 0.0);
  const double nan = std::nan("");
  EXPECT_EQ(paint(nan, 0.0), plain);
  EXPECT_EQ(paint(0.0, nan), plain);
  for (const double y : paint(nan, nan)) ASSERT_TRUE(std::isfinite(y));
}

TEST(ZAnalyzerGraphs, BarsTheFilledCurveAndStackedStrips) {
  ZSpectrumAnalyzer analyzer;
  float spectrum[kPoints];
  std::fill(spectrum, spectrum + kPoints, 0.1f);
  View view;
  ZAnalyzerComparisonCurve curve;
  curve.Analyzer = &analyzer;
  curve.Comparison = spectrum;
  curve.UpdateMapping(view);
  curve.Refresh();
  int32_t type = 2;
  curve.Links.viewType = &type;
  Drawer d;
  curve.Paint(view, d);
  ASSERT_EQ(d.bars.size(), 10u);
  for (size_t i = 1; i < d.bars.size(); ++i) EXPECT_EQ(d.bars[i].left, d.bars[i - 1].right + 2) << i;
  EXPECT_TRUE(d.strips.empty()) << "no strip with bars";
  type = 0;
  d.log.clear();
  curve.Paint(view, d);
  const auto count = [&d](const char* what) {
    return std::count_if(d.log.begin(), d.log.end(), [what](const std::string& s) { return s.rfind(what, 0) == 0; });
  };
  EXPECT_EQ(count("PaintHorizontalGraph"), 1);
  EXPECT_EQ(count("PaintHorizontalPolyLine"), 1);
  EXPECT_EQ(curve.BarCount, 0);

  // Strips: 0 on the bottom row, 1 one strip height higher.
  ZAnalyzerComparisonCurve second;
  second.Analyzer = &analyzer;
  second.Comparison = spectrum;
  second.UpdateMapping(view);
  second.Refresh();
  second.StripIndex = 1;
  for (ZAnalyzerCurve* c : {static_cast<ZAnalyzerCurve*>(&curve), static_cast<ZAnalyzerCurve*>(&second)}) {
    d.strips.clear();
    c->Paint(view, d);
    ASSERT_EQ(d.strips.size(), 1024u);
    EXPECT_EQ(d.strips[0].bottom, 200 - c->StripIndex * 10);
    EXPECT_EQ(d.strips[0].top, 200 - c->StripIndex * 10 - 10);
  }
  // A view one pixel wide or with an empty X range paints nothing.
  View thin;
  thin.plot = ZRect{5, 0, 5, 200};
  curve.UpdateMapping(thin);
  d.log.clear();
  curve.Paint(thin, d);
  EXPECT_TRUE(d.log.empty());
}

TEST(ZAnalyzerGraphs, TheFourHighestPeaksAreLabelled) {
  ZSpectrumAnalyzer analyzer;
  float spectrum[kPoints];
  std::fill(spectrum, spectrum + kPoints, 1e-6f);
  // Peaks at points 100..500 of falling height, and at the two points that
  // are never labelled.
  const int32_t at[] = {100, 200, 300, 400, 500};
  const float level[] = {1.0f, 0.5f, 0.25f, 0.125f, 0.0625f};
  for (int32_t i = 0; i < 5; ++i) spectrum[at[i]] = level[i];
  spectrum[1] = spectrum[1022] = 2.0f;
  View view;
  ZAnalyzerComparisonCurve curve;
  curve.Analyzer = &analyzer;
  curve.Comparison = spectrum;
  curve.Peaks = true;
  curve.ColorValues = false;
  curve.UpdateMapping(view);
  curve.Refresh();
  Drawer d;
  curve.Paint(view, d);
  ASSERT_EQ(d.marks.size(), 4u);
  // Drawn from the lowest rank to the highest, whose alpha is full.
  const uint8_t alphas[] = {162, 193, 224, 255};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(d.marks[k].c.Alpha(), alphas[k]) << k;
    EXPECT_EQ(d.marks[k].c.Word() & 0xFFFFFF, 0u) << "a white curve gets black marks";
    EXPECT_NEAR(d.marks[k].p.x, at[3 - k], 2) << k;
  }
  // A dark blue curve gets white marks; five equal peaks label the four
  // lowest indices.
  d.colour = ZColor(0xFF000080u);
  for (int32_t i = 0; i < 5; ++i) spectrum[at[i]] = 0.5f;
  curve.Refresh();
  d.marks.clear();
  curve.Paint(view, d);
  ASSERT_EQ(d.marks.size(), 4u);
  EXPECT_EQ(d.marks[0].c.Word() & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NEAR(d.marks[3].p.x, 100, 2) << "the lowest index on top, at full alpha";
  EXPECT_NEAR(d.marks[0].p.x, 400, 2);
}

TEST(ZAnalyzerGraphs, ViewsShareTheZoomAndOutliveOrPrecedeTheAnalyzer) {
  InstallAnalyzerGraphs();
  eqdisplaytest::HeadlessEditor a, b;
  auto analyzer = std::make_unique<ZSpectrumAnalyzer>();
  // No slot, graph or comparison: the display maximum is 0.
  analyzer->UpdateDisplayMaximum();
  EXPECT_EQ(analyzer->DisplayMaximum, 0.0f);
  analyzer->AttachGraphView(*a.editor);
  analyzer->AttachGraphView(*b.editor);
  auto* set = dynamic_cast<ZSpectrumAnalyzerGraphs*>(analyzer->GraphSet());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->ViewCount(), 2);
  EXPECT_EQ(a.editor->Graphs().size(), 12u) << "eleven curves and the sonogram";
  EXPECT_EQ(a.editor->Graphs().front(), &set->Comparison) << "the comparison curve first, on top";
  EXPECT_DOUBLE_EQ(a.editor->XMin, ZSpectrumAnalyzer::kPrefilterMinX);
  // Zooming one view shows the same X range on the other.
  a.editor->XStart.Set(0.25);
  a.editor->XEnd.Set(0.5);
  EXPECT_DOUBLE_EQ(b.editor->XStart.Get(), 0.25);
  EXPECT_DOUBLE_EQ(b.editor->XEnd.Get(), 0.5);

  // The comparison curve counts once enabled.
  analyzer->ComparisonEnable = true;
  std::fill(analyzer->ComparisonSpectrum, analyzer->ComparisonSpectrum + kPoints, 0.0f);
  analyzer->ComparisonSpectrum[300] = 0.5f;
  set->Comparison.SetVisible(true);
  set->RefreshGraphs(nullptr);
  EXPECT_GT(set->Comparison.CurrentMaximum(), 0.0f) << "shaped by slope, gain and smoothing";
  EXPECT_FLOAT_EQ(analyzer->DisplayMaximum, set->Comparison.CurrentMaximum());
  analyzer->ComparisonEnable = false;
  analyzer->UpdateDisplayMaximum();
  EXPECT_EQ(analyzer->DisplayMaximum, 0.0f) << "no slot in use, no comparison";

  // A view deleted first leaves the set; deleting the analyzer then takes
  // every graph out of the other view.
  delete a.editor;
  EXPECT_EQ(set->ViewCount(), 1);
  analyzer.reset();
  EXPECT_TRUE(b.editor->Graphs().empty());
  EXPECT_EQ(b.editor->XAxis, nullptr);
}

}  // namespace
}  // namespace analyzer_graphs_test
