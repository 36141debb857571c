// The analyzer's side of its displays: which curves show, how they look,
// the views' level range, the attached displays and the prefilter on a
// display spectrum. User-interface thread, apart from ApplyPrefilter.
#include <algorithm>

#include "analysis/ZSpectrumAnalyzer.h"

namespace {

// A colour with alpha 0 leaves the curve its style's colour.
void SetCurveColor(ZAnalyzerCurveState& curve, ZColor color) {
  curve.hasColor = color.Alpha() != 0;
  curve.color = curve.hasColor ? color : ZColor();
}

// The record's look on one curve, and its colour-value number when it
// shows a strip (the counter runs on through all curves).
void SetCurveLook(ZAnalyzerCurveState& curve, const ZGraphDisplaySettings& record, float alpha, int32_t& number) {
  curve.alpha = alpha;
  curve.line = record.Line;
  curve.lineWidth = record.LineWidth;
  curve.fill = record.Fill;
  curve.showColorValues = record.ShowColorValues;
  curve.showColorValuesFill = record.ShowColorValuesFill;
  // The strip test reads curve.visible, so visibility has to be set before the looks are applied.
  // With methods 0 and 2 visible as single curves, both with unfilled colour values, curves 0 and
  // 4 get numbers 0 and 1 and the others get -1.
  const bool strip = curve.visible && record.ShowColorValues && !record.ShowColorValuesFill;
  curve.colorValueNumber = strip ? number++ : -1;
}

}  // namespace

// Two signals are shown: left and right apart, or a two-entry source.
bool ZSpectrumAnalyzer::TwoEntries() const {
  // The channel mode is the latched one, while Source is read live. A FeedMode of -1, for a source
  // that feeds nothing, counts as one signal.
  return channelModeInEffect_ == kSeparate || FeedMode(Capabilities, Source.load(std::memory_order_relaxed)) >= 3;
}

void ZSpectrumAnalyzer::ApplyCurveVisibility(bool active) {
  const bool single = !TwoEntries();
  for (int32_t k = 0; k < ZSpectrumAnalysisMethod::kMethods; ++k) {
    // Curves are stored in pairs: method k owns 2k for the first signal and 2k + 1 for the second,
    // so method 1 has curves 2 and 3. With a single signal the odd curve of each pair stays
    // hidden.
    displayState_.curves[2 * k].visible = active && AnalysisMethodEnabled[k];
    displayState_.curves[2 * k + 1].visible = active && !single && AnalysisMethodEnabled[k];
  }
}

// Fills the state from the settings whether or not a display is attached, so DisplayState() is
// current either way. Visibility is only read here; ApplyCurveVisibility sets it.
void ZSpectrumAnalyzer::ApplyDisplaySettings() {
  ZAnalyzerDisplayState& s = displayState_;
  const bool two = TwoEntries();
  int32_t number = 0;
  for (int32_t k = 0; k < ZSpectrumAnalysisMethod::kMethods; ++k) {
    const ZGraphDisplaySettings& record = DisplaySettings[k];
    ZAnalyzerCurveState& a = s.curves[2 * k];
    ZAnalyzerCurveState& b = s.curves[2 * k + 1];
    SetCurveLook(a, record, Alpha, number);
    SetCurveLook(b, record, Alpha, number);
    a.peaks = record.Peaks;
    b.peaks = false;
    // With two signals the pair is told apart by Color0 and Color1. A lone curve takes Color1, so
    // switching to one signal changes the first curve's colour.
    SetCurveColor(a, two ? record.Color0 : record.Color1);
    SetCurveColor(b, record.Color1);
  }
  // The sonogram, the one further graph, shows no colour values.
  SetCurveLook(s.comparison, DisplaySettings[kComparisonRecord], Alpha, number);
  s.comparison.peaks = false;
  SetCurveColor(s.comparison, DisplaySettings[kComparisonRecord].Color0);
  // The sonogram fades with the whole analyzer: Alpha 0.5 and SonogramAlpha 0.5 give 0.25.
  s.sonogramAlpha = Alpha * SonogramAlpha;

  s.levelRangeLow = ResolutiondB;
  s.firstLevelRange = (ViewOptions & kFirstLevelAxis) != 0;
  s.secondLevelRange = (ViewOptions & kSecondLevelAxis) != 0;
  // Leaving here keeps lastResolutiondB_ as it was, so a range changed while nothing is attached
  // is still reported to the next display that attaches.
  if (displays_.IsEmpty()) return;
  s.levelFloor = ResolutiondB;
  // lastResolutiondB_ starts at INT64_MIN, which no 32-bit ResolutiondB can equal, so the first
  // hand-over reports a changed axis.
  s.levelAxisChanged = ResolutiondB != lastResolutiondB_;
  lastResolutiondB_ = ResolutiondB;
  for (ZAnalyzerDisplay* display : displays_) {
    display->ApplyDisplayState(s);
    display->Invalidate();
  }
}

void ZSpectrumAnalyzer::AttachDisplay(ZAnalyzerDisplay* display) {
  // A null or already attached display is turned away before the count goes up, so OpenViews stays
  // equal to the number of entries in displays_.
  if (display == nullptr || std::find(displays_.begin(), displays_.end(), display) != displays_.end()) return;
  displays_.Add(display);
  // The audio thread reads this count through Watched(): the first view can open the feed gate.
  // Relaxed order is enough because no other data is published through it.
  OpenViews.fetch_add(1, std::memory_order_relaxed);
  ApplyDisplaySettings();
}

void ZSpectrumAnalyzer::DetachDisplay(ZAnalyzerDisplay* display) {
  auto* at = std::find(displays_.begin(), displays_.end(), display);
  // Detaching an unknown display or the same one twice does nothing, so the count cannot drop
  // below zero.
  if (at == displays_.end()) return;
  displays_.RemoveAt(static_cast<int32_t>(at - displays_.begin()), true);
  OpenViews.fetch_sub(1, std::memory_order_relaxed);
}

void ZSpectrumAnalyzer::ApplyPrefilter(float* spectrum) const {
  if (!(SpectrumActive || SonogramActive) || !prefilterInUse_) return;
  for (int32_t i = 0; i < kDisplayPoints; ++i) spectrum[i] *= prefilterGains_[i];
}

// The explicit reset destroys the graph set while all the analyzer's members are still alive,
// whatever their order of declaration, so the set can still detach itself from the analyzer.
ZSpectrumAnalyzer::~ZSpectrumAnalyzer() { graphSet_.reset(); }

void ZSpectrumAnalyzer::AttachGraphView(ZGraphView& view) {
  if (graphSet_ == nullptr) {
    const ZAnalyzerGraphSetMaker maker = gAnalyzerGraphSetMaker.load(std::memory_order_acquire);
    // Without a maker, or when it returns null, graphSet_ stays null and the next call tries
    // again.
    if (maker == nullptr) return;
    graphSet_ = maker(*this);
    if (graphSet_ == nullptr) return;
  }
  graphSet_->AttachView(view);
}

int32_t ZSpectrumAnalyzer::EffectiveSourceMode() const {
  static constexpr int32_t kInputOnly[8] = {0, 1, 3, 3, 3, 3, 0, 0};
  static constexpr int32_t kSideChainOnly[6] = {1, 2, 5, 1, 1, 1};
  const int32_t source = Source.load(std::memory_order_relaxed);
  const bool input = (Capabilities & kInputSources) != 0, sideChain = (Capabilities & kSideChainSources) != 0;
  // With both bits set, Source passes through without a range check. With the input only, Source 2
  // becomes 3 and second curves count; with the side chain only, it becomes 5.
  if (input && sideChain) return source;
  if (input) return source >= 0 && source < 8 ? kInputOnly[source] : -1;
  if (sideChain) return source >= 0 && source < 6 ? kSideChainOnly[source] : -1;
  return -1;
}

void ZSpectrumAnalyzer::UpdateDisplayMaximum() {
  ZLockGuard hold(OwnerLock);
  // Starting from 0 means the result is never negative, and it is 0 when there is no graph set.
  float maximum = 0.0f;
  if (graphSet_ != nullptr) {
    const ZAnalyzerGraphSet& set = *graphSet_;
    constexpr int32_t kMethods = ZSpectrumAnalysisMethod::kMethods;
    for (int32_t i = 0; i < kMethods; ++i)
      if (methodsInEffect_[i]) maximum = std::max(maximum, set.CurrentMaximum(2 * i));
    if (channelModeInEffect_ == kSeparate || EffectiveSourceMode() >= 3) {
      for (int32_t i = 0; i < kMethods; ++i)
        if (methodsInEffect_[i]) maximum = std::max(maximum, set.CurrentMaximum(2 * i + 1));
    }
    // The field's address is passed, not its value: it identifies the graphs that normalise by
    // this maximum. The field itself is written only once, at the end.
    maximum = std::max(maximum, set.ExtraGraphsMaximum(&DisplayMaximum));
    if (ComparisonEnable) maximum = std::max(maximum, set.CurrentMaximum(ZAnalyzerDisplayState::kChannelCurves));
  }
  DisplayMaximum = maximum;
}

void ZSpectrumAnalyzer::OnGraphPaint(ZControlNotice* /*notice*/) { UpdateDisplayMaximum(); }
