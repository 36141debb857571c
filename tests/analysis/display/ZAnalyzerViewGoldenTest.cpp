// What a user sees of an analyzer view: a fixed comparison spectrum (a
// falling slope with five peaks) as a filled curve with its line, the four
// highest peaks labelled and the colour strip along the bottom, over the
// frequency axis, at display scales 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

class AnalyzerViewGolden : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    InstallAnalyzerGraphs();
  }
  void Paint(const char* resize, int32_t scale, const std::string& golden) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
    ZSpectrumAnalyzer analyzer;
    analyzer.Slope = 0.0;
    analyzer.Smoothness = 0.0;
    analyzer.UpdateSmoothing();
    analyzer.ComparisonEnable = true;
    // -40 dB falling to -70 dB, with peaks of -6 .. -30 dB at five points.
    for (int32_t k = 0; k < 1024; ++k)
      analyzer.ComparisonSpectrum[k] = static_cast<float>(std::pow(10.0, (-40.0 - 30.0 * k / 1023.0) / 20.0));
    const struct {
      int32_t point;
      double db;
    } peaks[] = {{200, -6.0}, {540, -12.0}, {700, -18.0}, {840, -24.0}, {900, -30.0}};
    for (const auto& p : peaks) {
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
    testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, golden, 2);
  }
  ZTexturedStyle style;
};

TEST_F(AnalyzerViewGolden, ACurveWithItsPeaksAndStrip) {
  Paint("1", 1, "analyzer-view.png");
  Paint("2", 2, "analyzer-view-2.png");
}

}  // namespace
}  // namespace analyzer_view_golden_test
