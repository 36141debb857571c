// The analyzer's displays: which curves show and how, what an attached view
// is told, and the read-out of a display spectrum from one level or joined
// across five, with the prefilter on it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/ZSpectrumAnalyzer.h"
#include "system/ZScratchBufferPool.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace ZSpectrumAnalyzerDisplayTest {

namespace {

using Method = ZSpectrumAnalysisMethod;
constexpr double kRate = 48000.0;
constexpr uint8_t kBothSources = ZSpectrumAnalyzer::kInputSources | ZSpectrumAnalyzer::kSideChainSources;

// What a view hears.
struct View final : ZAnalyzerDisplay {
  // Keeps a copy of the latest state, so the checks see what the last application delivered and
  // applied tells how many there were.
  void ApplyDisplayState(const ZAnalyzerDisplayState& s) override {
    state = s;
    ++applied;
  }
  void ClearSonogram() override { ++cleared; }
  void Invalidate() override { ++invalidated; }
  ZAnalyzerDisplayState state;
  int32_t applied = 0, cleared = 0, invalidated = 0;
};

// An analyzer with no averaging and no overlap, so that one block of the transform size gives one
// complete, unsmoothed frame.
struct Engine {
  Engine() {
    analyzer.OwnerLock = &processing;
    analyzer.AverageLength = 0.0;
    analyzer.OverlapPow = 0;
  }
  const ZAnalyzerDisplayState& State() const { return analyzer.DisplayState(); }
  // The buffer starts at -1, a value no read-out gives, so a point left unwritten fails the
  // comparison. The results are linear amplitudes, not logarithms.
  std::vector<float> Render(int32_t entry, int32_t method) {
    std::vector<float> out(ZSpectrumAnalysis::kDisplayPoints, -1.0f);
    analyzer.RenderDisplaySpectrum(analyzer.Entry(entry), out.data(), method, 0.0);
    return out;
  }
  // Declared before the analyzer, which holds its address, so that it is destroyed after it.
  ZCriticalSection processing;
  ZSpectrumAnalyzer analyzer;
};

// v must be above zero for a finite result.
float Db(float v) { return 20.0f * std::log10(v); }

}  // namespace

// Curves are stored in pairs, 2 x method for entry 0 and 2 x method + 1 for entry 1. The second of
// a pair shows only when the chosen source and channel mode give two signals and its method is
// enabled.
TEST(ZSpectrumAnalyzerDisplay, CurvesShowTheEnabledMethodsAndTheSecondEntryOnlyForTwoSignals) {
  struct Case {
    const char* name;
    bool enabled;
    uint8_t capabilities;
    int32_t source, mode;
    bool second;  // entry 1's curves show
  };
  const Case cases[] = {
      {"mix of the input", true, kBothSources, 0, ZSpectrumAnalyzer::kMix, false},
      {"left and right", true, kBothSources, 0, ZSpectrumAnalyzer::kSeparate, true},
      {"input and output", true, kBothSources, 3, ZSpectrumAnalyzer::kMix, true},
      {"input and side chain", true, kBothSources, 4, ZSpectrumAnalyzer::kLeft, true},
      {"input only: Source 2 is input and output", true, ZSpectrumAnalyzer::kInputSources, 2,
       ZSpectrumAnalyzer::kMix, true},
      {"no sources: the output", true, 0, 4, ZSpectrumAnalyzer::kMix, false},
      {"off", false, kBothSources, 3, ZSpectrumAnalyzer::kSeparate, false},
  };
  for (const Case& c : cases) {
    Engine e;
    e.analyzer.Enabled = c.enabled;
    e.analyzer.Capabilities = c.capabilities;
    e.analyzer.Source = c.source;
    e.analyzer.AnalyzerChannelMode = c.mode;
    e.analyzer.AnalysisMethodEnabled[Method::kPeakHold] = true;
    e.analyzer.Update(kRate, true);
    for (int32_t k = 0; k < Method::kMethods; ++k) {
      // The moving average is on in a fresh analyzer and peak hold was switched on above; the
      // other methods must stay hidden.
      const bool shown = c.enabled && (k == Method::kMovingAverage || k == Method::kPeakHold);
      EXPECT_EQ(e.State().curves[2 * k].visible, shown) << c.name << ", method " << k;
      EXPECT_EQ(e.State().curves[2 * k + 1].visible, shown && c.second) << c.name << ", method " << k;
    }
    EXPECT_FALSE(e.State().sonogramVisible) << c.name;
    EXPECT_FALSE(e.State().comparison.visible) << c.name;
  }

  // The sonogram alone: it shows, no curve does; the comparison follows
  // its switch with every update.
  Engine e;
  e.analyzer.Enabled = false;
  e.analyzer.SonogramEnabled = true;
  e.analyzer.ComparisonEnable = true;
  e.analyzer.Update(kRate, true);
  EXPECT_TRUE(e.State().sonogramVisible);
  EXPECT_TRUE(e.State().comparison.visible);
  for (const ZAnalyzerCurveState& curve : e.State().curves) EXPECT_FALSE(curve.visible);
  e.analyzer.ComparisonEnable = false;
  // Passing false applies the display state without a reconfiguration, which is enough for the
  // comparison to follow its switch.
  e.analyzer.Update(kRate, false);
  EXPECT_FALSE(e.State().comparison.visible);
}

// Colour-value strips are numbered from 0 in curve order, counting just the curves that show, ask
// for colour values and are not filled. The comparison takes the next number, and a curve without
// a strip has -1. In kMix entry 1 is hidden, so methods 0 and 2 get 0 and 1 and the comparison 2;
// in kSeparate both entries count and the comparison moves to 4.
TEST(ZSpectrumAnalyzerDisplay, CurvesTakeTheirRecordsLookColoursAndStackedColourValueNumbers) {
  Engine e;
  ZSpectrumAnalyzer& a = e.analyzer;
  a.Capabilities = kBothSources;
  a.Source = 0;
  a.AnalysisMethodEnabled[Method::kFallingPeak] = true;
  a.AnalysisMethodEnabled[Method::kPeakHold] = true;
  a.DisplaySettings[Method::kFallingPeak].ShowColorValues = true;
  a.DisplaySettings[Method::kFallingPeak].Line = 0.5f;
  a.DisplaySettings[Method::kFallingPeak].LineWidth = 3;
  a.DisplaySettings[Method::kPeakHold].ShowColorValues = true;
  a.DisplaySettings[Method::kPeakHold].ShowColorValuesFill = true;  // a fill takes no strip
  a.DisplaySettings[Method::kPeakHold].Color1 = ZColor(0x00FF0000u);  // alpha 0: the style's colour
  a.DisplaySettings[ZSpectrumAnalyzer::kComparisonRecord].ShowColorValues = true;
  a.ComparisonEnable = true;
  a.Alpha = 0.3f;
  a.SonogramAlpha = 0.5f;

  struct Case {
    int32_t mode;
    // Colour-value numbers of curves 0, 1 (method 0), 4, 5 (method 2) and
    // the comparison.
    int32_t numbers[5];
    uint32_t firstColor;  // method 0, entry 0
  };
  // With one signal entry 0 has the same colour as Color1. With two it changes to a colour of its
  // own, so that the pair can be told apart.
  const Case cases[] = {{ZSpectrumAnalyzer::kMix, {0, -1, 1, -1, 2}, 0xFF00347Fu},
                        {ZSpectrumAnalyzer::kSeparate, {0, 1, 2, 3, 4}, 0xFF000F25u}};
  for (const Case& c : cases) {
    a.AnalyzerChannelMode = c.mode;
    a.Update(kRate, true);
    const ZAnalyzerDisplayState& s = e.State();
    const ZAnalyzerCurveState* picked[5] = {&s.curves[0], &s.curves[1], &s.curves[4], &s.curves[5], &s.comparison};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(picked[i]->colorValueNumber, c.numbers[i]) << c.mode << " " << i;
    EXPECT_EQ(s.curves[0].color.Word(), c.firstColor) << c.mode;
    EXPECT_TRUE(s.curves[0].hasColor);
    EXPECT_EQ(s.curves[1].color.Word(), 0xFF00347Fu) << "entry 1 always takes Color1";
    EXPECT_TRUE(s.curves[0].peaks);
    EXPECT_FALSE(s.curves[1].peaks) << "entry 1 never labels peaks";
    EXPECT_EQ(s.curves[6].colorValueNumber, -1) << "a fill takes no strip";
    EXPECT_FALSE(s.curves[7].hasColor) << "alpha 0 is not applied";
    EXPECT_EQ(s.curves[4].lineWidth, 3);
    EXPECT_FLOAT_EQ(s.curves[5].line, 0.5f);
    for (const ZAnalyzerCurveState& curve : s.curves) EXPECT_FLOAT_EQ(curve.alpha, 0.3f);
    EXPECT_EQ(s.comparison.color.Word(), 0xFFBF0000u);
    EXPECT_FLOAT_EQ(s.comparison.fill, 0.3f);
    EXPECT_EQ(s.comparison.lineWidth, 2);
    EXPECT_FALSE(s.comparison.peaks);
    // The sonogram's own alpha is scaled by the common one: 0.5 x 0.3 = 0.15.
    EXPECT_FLOAT_EQ(s.sonogramAlpha, 0.15f);
  }
}

// Attaching counts a view once, hands it the current state and asks it to redraw. The axis flag
// compares the level range with the last one given to a view, so the update made before any view
// was attached does not use it up.
TEST(ZSpectrumAnalyzerDisplay, AttachedViewsAreTheOpenViewsAndHearEveryApplication) {
  Engine e;
  ZSpectrumAnalyzer& a = e.analyzer;
  a.ViewOptions = ZSpectrumAnalyzer::kSecondLevelAxis;
  a.Update(kRate, true);
  View first, second;
  a.AttachDisplay(&first);
  a.AttachDisplay(&first);  // once only
  EXPECT_EQ(a.OpenViews.load(), 1);
  EXPECT_EQ(first.applied, 1) << "attaching hands the state";
  EXPECT_EQ(first.invalidated, 1);
  EXPECT_TRUE(first.state.curves[0].visible);
  EXPECT_FALSE(first.state.firstLevelRange);
  EXPECT_TRUE(first.state.secondLevelRange);
  EXPECT_EQ(first.state.levelRangeLow, -60);
  EXPECT_DOUBLE_EQ(first.state.levelFloor, -60.0);
  EXPECT_TRUE(first.state.levelAxisChanged) << "the first range builds the axis";

  a.AttachDisplay(&second);
  EXPECT_EQ(a.OpenViews.load(), 2);
  EXPECT_FALSE(second.state.levelAxisChanged) << "the same range";
  a.ResolutiondB = -90;
  a.Update(kRate, false);
  EXPECT_TRUE(first.state.levelAxisChanged);
  EXPECT_EQ(second.state.levelRangeLow, -90);
  EXPECT_DOUBLE_EQ(second.state.levelFloor, -90.0);
  // The update that changed the range was not a reconfiguration, so it leaves the sonogram picture
  // alone.
  EXPECT_EQ(first.cleared, 0);
  a.Update(kRate, true);
  EXPECT_EQ(first.cleared, 1) << "a reconfiguration without the sonogram clears it";
  a.SonogramEnabled = true;
  // While the sonogram runs, a reconfiguration does not clear the view through this call, so the
  // count stays at 1.
  a.Update(kRate, true);
  EXPECT_EQ(first.cleared, 1);

  a.DetachDisplay(&first);
  EXPECT_EQ(a.OpenViews.load(), 1);
  const int32_t applied = first.applied;
  a.Update(kRate, false);
  EXPECT_EQ(first.applied, applied) << "a detached view hears nothing";
  EXPECT_GT(second.applied, 2);
}

TEST(ZSpectrumAnalyzerDisplay, OneLevelReadOutShowsASineOnItsDisplayPoint) {
  Engine e;
  ZSpectrumAnalyzer& a = e.analyzer;
  a.AnalysisMethodEnabled[Method::kMovingAverage] = false;
  a.AnalysisMethodEnabled[Method::kPeakHold] = true;
  // No view is attached in this test, so the analysis has to run while hidden.
  a.EnableWhenHidden = true;
  a.Update(kRate, true);
  // Bin 85 of 4096 at 48 kHz, between display points 578 and 579.
  const std::vector<float> x = testsupport::Sine(4096, 85 * kRate / 4096, kRate, 1.0);
  const float* channels[1] = {x.data()};
  // Exactly one transform length, which completes a single frame.
  a.Feed(channels, 4096, 1, 0);
  const std::vector<float> s = e.Render(0, Method::kPeakHold);
  EXPECT_NEAR(Db(s[578]), -4.06f, 0.05f);
  EXPECT_NEAR(Db(s[579]), -5.69f, 0.05f);
  // The tone falls between two display points, so either may be the maximum.
  const auto loudest = std::max_element(s.begin(), s.end()) - s.begin();
  EXPECT_TRUE(loudest == 578 || loudest == 579) << loudest;
  // The sine makes 85 whole cycles in the frame, so hardly any of it leaks into points far from
  // its bin.
  EXPECT_LT(Db(s[300]), -100.0f);

  EXPECT_EQ(e.Render(0, Method::kMovingAverage), std::vector<float>(1024, 0.0f)) << "a method not running";
  // 7 is past the last method. Like a method that is not running, it must fill the output with
  // zeros, not leave it as it was.
  EXPECT_EQ(e.Render(0, 7), std::vector<float>(1024, 0.0f));
  ZAnalyzerChannel fresh;
  std::vector<float> out(1024, -1.0f);
  a.RenderDisplaySpectrum(fresh, out.data(), Method::kPeakHold, 0.0);
  EXPECT_EQ(out, std::vector<float>(1024, 0.0f)) << "an entry never configured";
}

// Where two levels overlap, the joined value is a weighted mean of their logarithms, and the finer
// level's weight grows towards higher frequencies. Halfway between points 613 and 818, at 716, j
// is 103 and m is 206, so the result is the floor plus half of 0.316.
TEST(ZSpectrumAnalyzerDisplay, JoinedLevelsCrossFadeTheirLogarithms) {
  Engine e;
  ZSpectrumAnalyzer& a = e.analyzer;
  a.SuperResolution = true;
  a.AnalysisMethodEnabled[Method::kFallingPeak] = true;
  a.Update(kRate, true);
  // Before any frame every level reads the floor, e^-23.03; level l is
  // raised by l x 0.316, so the weights show in the joined logarithms.
  const std::vector<float> s = e.Render(0, Method::kFallingPeak);
  const double floor = std::log(1e-10);
  const double lift = 0.31622776;
  const int32_t m = 818 - 613 + 1;
  for (int32_t p = 614; p < 818; ++p) {
    const double j = p - 613;
    const double expected = j / m * floor + (1.0 - j / m) * (floor + lift);
    EXPECT_NEAR(std::log(s[p]), expected, 1e-4) << p;
  }
  // Above the first fade edge level 0 stands alone, so its value must come through without any
  // lift.
  for (int32_t p = 819; p < 1024; ++p) EXPECT_NEAR(std::log(s[p]), floor, 1e-4) << p;
  for (int32_t p = 0; p < 203; ++p) {
    // Levels 3 and 4 over 0 .. 203: level 3 rises, level 4 falls.
    const double j = p;
    // At point 102 both weights are one half, which gives the floor plus 3.5 x 0.316.
    const double expected = j / 204 * (floor + 3 * lift) + (1.0 - j / 204) * (floor + 4 * lift);
    EXPECT_NEAR(std::log(s[p]), expected, 1e-4) << p;
  }
}

TEST(ZSpectrumAnalyzerDisplay, ThePrefilterAppliesWhileSomethingRunsAndReadingAllocatesNothing) {
  Engine e;
  ZSpectrumAnalyzer& a = e.analyzer;
  a.EnableWhenHidden = true;
  // A flat line at 20. Prefilter values are subtracted, so a positive one lowers the spectrum: 1.0
  // becomes 0.1.
  a.Prefilter.ResetToLine(20.0, 20.0);
  a.Update(kRate, true);
  std::vector<float> s(1024, 1.0f);
  a.ApplyPrefilter(s.data());
  for (const float v : s) ASSERT_NEAR(v, 0.1f, 1e-5f) << "20 dB down";

  a.Enabled = false;
  // With the analysis off and the sonogram never switched on, nothing runs, and the prefilter must
  // leave the buffer exactly as it was.
  a.Update(kRate, true);
  std::vector<float> untouched(1024, 1.0f);
  a.ApplyPrefilter(untouched.data());
  EXPECT_EQ(untouched, std::vector<float>(1024, 1.0f)) << "neither the analysis nor the sonogram runs";

  a.Enabled = true;
  a.SuperResolution = true;
  a.Update(kRate, true);
  const std::vector<float> x = testsupport::Noise(8192, 3, 0.5);
  const float* channels[1] = {x.data()};
  a.Feed(channels, 8192, 1, 0);
  std::vector<float> out(1024);
  ZAnalyzerChannel& entry = a.Entry(0);
  ZLockRefGuard held(entry.Lock);  // as the sonogram's receiver holds it
  ZAllocationScope scope;
  a.RenderDisplaySpectrum(entry, out.data(), Method::kMovingAverage, 0.0);
  // Switched off without an Update, so the same configured entry is read once in each mode.
  // Neither read-out may allocate.
  a.SuperResolution = false;
  a.RenderDisplaySpectrum(entry, out.data(), Method::kMovingAverage, 0.0);
  EXPECT_EQ(scope.Count(), 0);
}

TEST(ZSpectrumAnalyzerDisplay, AOneLevelReadOutWithDeharmonizingAllocatesNothingAfterSetUp) {
  // 4096 points: the deharmonizing step's copy of 2048 bins is a pool
  // buffer, made ready by the set-up.
  ZScratchBufferPool::FreeAll();
  // Built after the pool was emptied, since buffers left by earlier tests would hide a set-up that
  // prepares none.
  Engine e;
  ZSpectrumAnalyzer& a = e.analyzer;
  a.EnableWhenHidden = true;
  a.Update(kRate, true);
  const std::vector<float> x = testsupport::Noise(8192, 3, 0.5);
  const float* channels[1] = {x.data()};
  a.Feed(channels, 8192, 1, 0);
  std::vector<float> out(1024);
  ZAnalyzerChannel& entry = a.Entry(0);
  ZLockRefGuard held(entry.Lock);
  ZAllocationScope scope;
  // The last argument is the deharmonizing amount. At 0.5 the extra copy of the bins is needed,
  // unlike in the read-outs that pass 0.
  a.RenderDisplaySpectrum(entry, out.data(), Method::kMovingAverage, 0.5);
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZSpectrumAnalyzerDisplayTest
