// What a user sees of an analyzer view: a fixed comparison spectrum (a
// falling slope with five peaks) as a filled curve with its line, the four
// highest peaks labelled and the colour strip along the bottom, over the
// frequency axis, at display scales 1 and 2; and the labels of peaks in
// other places, each clear of the curve's line and of the others.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/ZSpectrumAnalyzer.h"
#include "analysis/display/ZAnalyzerGraphs.h"
#include "analysis/display/ZSpectrumAnalyzerGraphs.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZZoomButtonsInView.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"

namespace analyzer_view_golden_test {
namespace {

// A peak of the comparison spectrum: its display point and level.
struct PeakAt {
  int32_t point;
  double db;
};

class AnalyzerViewGolden : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    InstallAnalyzerGraphs();
  }
  // The falling slope with the peaks, painted at the display scale; the
  // picture against the golden when one is named. Checks each label after
  // the paint.
  void Paint(const char* resize, int32_t scale, const std::vector<PeakAt>& peaks, const std::string& golden) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
    ZSpectrumAnalyzer analyzer;
    analyzer.Slope = 0.0;
    analyzer.Smoothness = 0.0;
    analyzer.UpdateSmoothing();
    analyzer.ComparisonEnable = true;
    // -40 dB falling to -70 dB, with the peaks on it.
    for (int32_t k = 0; k < 1024; ++k)
      analyzer.ComparisonSpectrum[k] = static_cast<float>(std::pow(10.0, (-40.0 - 30.0 * k / 1023.0) / 20.0));
    for (const PeakAt& p : peaks) {
      for (int32_t d = -3; d <= 3; ++d)
        analyzer.ComparisonSpectrum[p.point + d] =
            static_cast<float>(std::pow(10.0, (p.db - 4.0 * std::abs(d)) / 20.0));
    }
    testsupport::Styled<ZControl> window(nullptr, 2);
    window.CaptionKind = 0;
    auto* editor = new ZGraphEditor(&window, ZString("Analyzer"));
    analyzer.AttachGraphView(*editor);
    auto* set = dynamic_cast<ZSpectrumAnalyzerGraphs*>(analyzer.GraphSet());
    ASSERT_NE(set, nullptr);
    ZAnalyzerComparisonCurve& curve = set->Comparison;
    curve.SetVisible(true);
    curve.Peaks = true;
    curve.ColorValues = true;
    curve.ownColor = ZColor(0xFF2060C0u);
    curve.alphaFactor = 1.0f;
    analyzer.Normalize = false;
    window.SetStyle(&style);
    window.SetBounds(0, 0, 480 * scale, 240 * scale);
    // The client control: it gets the client area inside the window's frame.
    window.SetMainControl(editor);
    ZBitmap picture = testsupport::SolidBitmap(480 * scale, 240 * scale, 0xFF202830u);
    ZDrawerToZBitmap drawer(&picture);
    window.LayoutActive = true;
    window.MarkLayoutDirty();
    window.PerformPaintDispatch(drawer, window.RectInWindow());
    EXPECT_GT(testsupport::ExpectZoomButtonsWhole(window), 0);
    ExpectLabelsClear(curve, editor->plot, scale, std::min<size_t>(peaks.size(), 4));
    if (!golden.empty()) testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, golden, 2);
  }
  // Every label lies inside the plot, away from the other labels, and no
  // stretch of the curve's line (the polyline through its points, as wide
  // as it is drawn) meets its box: no peak's line runs through its text.
  static void ExpectLabelsClear(const ZAnalyzerCurve& curve, const ZRect& plot, int32_t scale, size_t labelled) {
    ASSERT_EQ(static_cast<size_t>(curve.PeakLabelCount), labelled);
    const double half = curve.LineWidth * scale / 2.0;
    const ZPointFArray& line = curve.Points;
    for (int32_t k = 0; k < curve.PeakLabelCount; ++k) {
      const ZRect& box = curve.PeakLabels[k].box;
      SCOPED_TRACE(testing::Message() << "label " << k << " at " << box.left << ", " << box.top << " .. "
                                      << box.right << ", " << box.bottom);
      EXPECT_GE(box.left, plot.left);
      EXPECT_LE(box.right, plot.right);
      EXPECT_GE(box.top, plot.top);
      EXPECT_LE(box.bottom, plot.bottom);
      for (int32_t j = 0; j < k; ++j) {
        const ZRect& other = curve.PeakLabels[j].box;
        EXPECT_FALSE(box.left <= other.right && other.left <= box.right && box.top <= other.bottom &&
                     other.top <= box.bottom)
            << "covers label " << j;
      }
      for (int32_t i = 0; i + 1 < line.Count(); ++i) {
        const ZPointF a = line[i], b = line[i + 1];
        if (b.x < box.left - half || a.x > box.right + half) continue;
        const double top = std::min(a.y, b.y) - half, bottom = std::max(a.y, b.y) + half;
        EXPECT_FALSE(bottom >= box.top && top <= box.bottom)
            << "the line crosses it between columns " << a.x << " and " << b.x << " (rows " << a.y << " to " << b.y
            << ")";
      }
    }
  }
  ZTexturedStyle style;
};

// Five peaks falling to the right: each label after the first has the next
// peak's line close beside it.
const std::vector<PeakAt> kFalling = {{200, -6.0}, {540, -12.0}, {700, -18.0}, {840, -24.0}, {900, -30.0}};

TEST_F(AnalyzerViewGolden, ACurveWithItsPeaksAndStrip) {
  Paint("1", 1, kFalling, "analyzer-view.png");
  Paint("2", 2, kFalling, "analyzer-view-2.png");
}

// Where the view would put a label, a neighbouring peak's line often runs:
// close peaks rising or falling, a cluster at the top right, and peaks at
// the plot's left edge. Each label moves or flips clear of every line.
TEST_F(AnalyzerViewGolden, NoPeaksLineCrossesAnotherPeaksLabel) {
  const struct {
    const char* what;
    std::vector<PeakAt> peaks;
  } cases[] = {
      {"rising", {{300, -30.0}, {420, -24.0}, {540, -18.0}, {660, -12.0}, {780, -6.0}}},
      {"close, falling", {{400, -6.0}, {480, -9.0}, {560, -12.0}, {640, -15.0}}},
      {"at the top right", {{820, -3.0}, {880, -6.0}, {940, -9.0}, {1000, -12.0}}},
      {"at the left edge", {{10, -6.0}, {60, -9.0}, {120, -12.0}, {180, -15.0}}},
  };
  for (const auto& c : cases) {
    for (const int32_t scale : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.what << " at scale " << scale);
      Paint(scale == 1 ? "1" : "2", scale, c.peaks, "");
    }
  }
}

}  // namespace
}  // namespace analyzer_view_golden_test
