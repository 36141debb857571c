// What a user sees of a sonogram: 200 fixed frames handed to its receiver
// (a falling floor with a peak sweeping up and a steady tone), in an
// analyzer view under the frequency axis, at display scales 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/ZSpectrumAnalyzer.h"
#include "analysis/display/ZSonogram.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZGraphAxis.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZZoomButtonsInView.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"

namespace sonogram_golden_test {
namespace {

// Frame n: -70 dB falling to -90 dB (the floor), a tone at point 300 (-20 dB), and a
// peak that climbs from point 100 to 900 over the frames (-6 dB).
struct Sweep : ZSonogram {
  void GetSpectrum(float* out) override {
    const int32_t peak = 100 + (frame * 800) / 200;
    for (int32_t k = 0; k < kPoints; ++k) {
      double db = -70.0 - 20.0 * k / 1023.0;
      if (std::abs(k - 300) <= 2) db = -20.0;
      const int32_t d = std::abs(k - peak);
      if (d <= 12) db = std::max(db, -6.0 - 3.0 * d);
      out[k] = static_cast<float>(std::pow(10.0, db / 20.0));
    }
    ++frame;
  }
  int32_t frame = 0;
};

class SonogramGolden : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
  }
  void Paint(const char* resize, int32_t scale, const std::string& golden) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
    ZSpectrumAnalyzer analyzer;
    // A display attached gives the display state the -90 dB floor.
    struct Quiet : ZAnalyzerDisplay {
      void ApplyDisplayState(const ZAnalyzerDisplayState&) override {}
      void ClearSonogram() override {}
      void Invalidate() override {}
    } quiet;
    analyzer.ResolutiondB = -90;
    analyzer.AttachDisplay(&quiet);
    Sweep sonogram;
    sonogram.Analyzer = &analyzer;
    ZFrequencyAxis axis(20, 20000);
    testsupport::Styled<ZControl> window(nullptr, 2);
    window.CaptionKind = 0;
    auto* editor = new ZGraphEditor(&window, ZString("Sonogram"));
    editor->XAxis = &axis;
    editor->AddGraph(&sonogram, 0);
    window.SetStyle(&style);
    window.SetBounds(0, 0, 480 * scale, 240 * scale);
    // The client control: it gets the client area inside the window's frame.
    window.SetMainControl(editor);
    ZBitmap picture = testsupport::SolidBitmap(480 * scale, 240 * scale, 0xFF202830u);
    ZDrawerToZBitmap drawer(&picture);
    window.LayoutActive = true;
    window.MarkLayoutDirty();
    window.PerformPaintDispatch(drawer, window.RectInWindow());  // sizes the ring
    // As many lines as the plot has rows at either scale, a hundred
    // between paints (as a running analyser delivers them): the sweep
    // fills the whole plot.
    for (int32_t batch = 0; batch < 2 * scale; ++batch) {
      for (int32_t n = 0; n < 100; ++n) sonogram.OnSpectrum(analyzer.Entry(0));
      // The last paint on a fresh picture: one frame, as a window shows it.
      if (batch == 2 * scale - 1) picture.Fill(ZColor(0xFF202830u));
      window.MarkLayoutDirty();
      window.PerformPaintDispatch(drawer, window.RectInWindow());
    }
    EXPECT_GT(testsupport::ExpectZoomButtonsWhole(window), 0);
    testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, golden, 2);
    editor->RemoveGraph(&sonogram);
    editor->XAxis = nullptr;
    analyzer.DetachDisplay(&quiet);
  }
  ZTexturedStyle style;
};

TEST_F(SonogramGolden, AFixedSweepScrollsUp) {
  Paint("1", 1, "analyzer-sonogram.png");
  Paint("2", 2, "analyzer-sonogram-2.png");
}

}  // namespace
}  // namespace sonogram_golden_test
