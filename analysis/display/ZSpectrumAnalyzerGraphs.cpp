/*
 * Builds one analyzer's curves, comparison curve and sonogram, shows them in one or more graph
 * editors and keeps the curves current. The constructor links the graphs to the analyzer's
 * settings by pointer; AttachView adds them to an editor and listens to its paint event. From then
 * on a paint event runs RefreshGraphs, while ApplyDisplayState passes on visibility, colours and
 * ranges. Views are reached through LiveViews, which leaves out those whose event connection has
 * ended.
 */
#include "analysis/display/ZSpectrumAnalyzerGraphs.h"

#include <algorithm>
#include <cmath>

#include "analysis/ZSpectrumAnalyzer.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "core/ZValueText.h"
#include "gui/controls/ZControlNotice.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZGraphFormatters.h"

namespace {

constexpr uint8_t kReadoutView = 0x40;
constexpr uint8_t kFrequencyView = 0x08;
constexpr uint8_t kFirstLevelLabels = 0x10;
constexpr uint8_t kSecondLevelLabels = 0x20;

// x is a base-ten logarithm and the factor is ln 10, so x = 3 gives 1000.
ZString& FrequencyOfLog(ZString& out, ZGraphEditor& /*editor*/, double x) {
  out = FormatFrequency(std::exp(x * 2.302585092994046));
  return out;
}

ZString& SignedDecibels(ZString& out, ZGraphEditor& /*editor*/, double v) {
  ZFormatter text(ZString("{+0.2} dB"));
  text.AddDouble(v);
  out = text.Result();
  return out;
}

std::unique_ptr<ZAnalyzerGraphSet> MakeGraphs(ZSpectrumAnalyzer& analyzer) {
  return std::make_unique<ZSpectrumAnalyzerGraphs>(analyzer);
}

}  // namespace

void InstallAnalyzerGraphs() { gAnalyzerGraphSetMaker.store(&MakeGraphs, std::memory_order_release); }

ZSpectrumAnalyzerGraphs::ZSpectrumAnalyzerGraphs(ZSpectrumAnalyzer& analyzer) : Analyzer(analyzer) {
  // A curve keeps addresses of the analyzer's fields, not copies, so the analyzer must outlive
  // this set. The curves stay hidden until ApplyDisplayState shows them.
  const auto link = [&](ZAnalyzerCurve& curve) {
    curve.Analyzer = &analyzer;
    curve.Links = analyzer.Links();
    curve.DeharmonizeLink = &analyzer.Deharmonize;
    curve.NormalizeLink = &analyzer.Normalize;
    curve.CommonMaximum = &analyzer.DisplayMaximum;
    curve.UseCommonMaximum = &analyzer.NormalizeTogether;
    curve.Decay = &analyzer.Decay;
    curve.SetVisible(false);
  };
  // Neighbouring curves share a method and differ in the channel entry: index 2 is entry 0, index
  // 3 entry 1, both with method 1.
  for (int32_t k = 0; k < kCurves; ++k) {
    link(Curves[k]);
    Curves[k].Entry = &analyzer.Entry(k % 2);
    Curves[k].Method = k / 2;
  }
  link(Comparison);
  Comparison.Comparison = analyzer.ComparisonSpectrum;
  Sonogram.Analyzer = &analyzer;
  Sonogram.Links = analyzer.Links();
  Sonogram.Links.smoother = nullptr;  // never smoothed
  Sonogram.DeharmonizeLink = &analyzer.Deharmonize;
  Sonogram.SetVisible(false);
  Sonogram.Listen(&analyzer.Entry(0));
  analyzer.AttachDisplay(this);
}

ZSpectrumAnalyzerGraphs::~ZSpectrumAnalyzerGraphs() {
  Analyzer.DetachDisplay(this);
  for (ZGraphEditor* view : LiveViews()) {
    for (ZAnalyzerCurve& curve : Curves) view->RemoveGraph(&curve);
    view->RemoveGraph(&Comparison);
    view->RemoveGraph(&Sonogram);
    // Only this set's own axes are taken out; the view must not keep the address of a member about
    // to go.
    if (view->XAxis == &FrequencyAxis) view->XAxis = nullptr;
    if (view->LeftAxis == &LevelAxis) view->LeftAxis = nullptr;
    if (view->RightAxis == &LevelAxis) view->RightAxis = nullptr;
    view->Invalidate();
  }
  // The graphs' own destructors find no view left.
  for (ZAnalyzerCurve& curve : Curves) curve.view = nullptr;
  Comparison.view = nullptr;
  Sonogram.view = nullptr;
}

// A view that has gone stays in views_ until AttachView prunes it, and its pointer must not be
// used; the surviving connection to its paint event is the sign that it is alive.
std::vector<ZGraphEditor*> ZSpectrumAnalyzerGraphs::LiveViews() const {
  std::vector<ZGraphEditor*> live;
  for (const Shown& shown : views_)
    if (IsConnectedTo(shown.paintEvent)) live.push_back(shown.view);
  return live;
}

int32_t ZSpectrumAnalyzerGraphs::ViewCount() const { return static_cast<int32_t>(LiveViews().size()); }

void ZSpectrumAnalyzerGraphs::AttachView(ZGraphView& graphView) {
  auto* view = dynamic_cast<ZGraphEditor*>(&graphView);
  if (view == nullptr) return;
  // Pruned before the search for duplicates: a new view may lie at the address of a deleted one
  // and would otherwise be taken for already attached.
  std::erase_if(views_, [this](const Shown& shown) { return !IsConnectedTo(shown.paintEvent); });
  for (const Shown& shown : views_)
    if (shown.view == view) return;
  view->PaintEvent.AddListener(this, &ZSpectrumAnalyzerGraphs::RefreshGraphs);
  view->AddGraph(&Comparison, 1);
  for (ZAnalyzerCurve& curve : Curves) view->AddGraph(&curve, 0);
  view->AddGraph(&Sonogram, 0);
  const uint8_t bits = Analyzer.ViewOptions;
  // A bit that is not set leaves the view's own formatter, range or axis as it is.
  if ((bits & kReadoutView) != 0) {
    view->ViewFlags |= ZGraphEditor::kReadout;
    view->SetReadoutFormatter(&FormatAnalyzerReadout);
  }
  if ((bits & kFrequencyView) != 0) {
    view->XMin = ZSpectrumAnalyzer::kPrefilterMinX;
    view->XMax = ZSpectrumAnalyzer::kPrefilterMaxX;
    view->SetXFormatter(&FrequencyOfLog);
    view->XAxis = &FrequencyAxis;
  }
  if ((bits & kFirstLevelLabels) != 0) view->SetLeftFormatter(&SignedDecibels);
  if ((bits & kSecondLevelLabels) != 0) view->SetRightFormatter(&SignedDecibels);
  // Recorded before the settings are applied, so that an ApplyDisplayState reached from there
  // finds this view in LiveViews.
  views_.push_back(Shown{view, &view->PaintEvent});
  view->BindZoomState(Analyzer.Zoom);
  Analyzer.ApplyDisplaySettings();
}

float ZSpectrumAnalyzerGraphs::CurrentMaximum(int32_t curve) const {
  if (curve >= 0 && curve < kCurves) return Curves[curve].CurrentMaximum();
  return curve == kCurves ? Comparison.CurrentMaximum() : 0.0f;
}

float ZSpectrumAnalyzerGraphs::ExtraGraphsMaximum(const float* /*reference*/) const { return 0.0f; }

void ZSpectrumAnalyzerGraphs::ApplyDisplayState(const ZAnalyzerDisplayState& state) {
  const auto apply = [](ZAnalyzerCurve& curve, const ZAnalyzerCurveState& s) {
    curve.SetVisible(s.visible);
    curve.alphaFactor = s.alpha;
    curve.LineAlpha = s.line;
    curve.LineWidth = s.lineWidth;
    curve.FillAlpha = s.fill;
    curve.ColorValues = s.showColorValues;
    curve.ColorValuesFill = s.showColorValuesFill;
    curve.StripIndex = std::max(s.colorValueNumber, 0);
    curve.Peaks = s.peaks;
    curve.ownColor = s.hasColor ? s.color : ZColor(0x00FFFFFFu);
  };
  for (int32_t k = 0; k < kCurves; ++k) apply(Curves[k], state.curves[k]);
  apply(Comparison, state.comparison);
  Sonogram.SetVisible(state.sonogramVisible);
  Sonogram.alphaFactor = state.sonogramAlpha;
  if (state.firstLevelRange || state.secondLevelRange) {
    // Keeps the range from being empty: a low end of 0 becomes -1, while -60 gives -60 to 0.
    const double low = std::min(state.levelRangeLow, -1);
    LevelAxis.SetLinearRange(low, 0.0, 10, ZString("dB"));
    for (ZGraphEditor* view : LiveViews()) {
      view->YMin = low;
      view->YMax = 0.0;
      if (state.firstLevelRange) view->LeftAxis = &LevelAxis;
      if (state.secondLevelRange) view->RightAxis = &LevelAxis;
    }
  }
  Invalidate();
}

void ZSpectrumAnalyzerGraphs::Invalidate() {
  for (ZGraphEditor* view : LiveViews()) view->Invalidate();
}

void ZSpectrumAnalyzerGraphs::RefreshGraphs(ZControlNotice* /*notice*/) {
  {
    ZLockGuard hold(Analyzer.OwnerLock);
    for (ZAnalyzerCurve& curve : Curves)
      if (curve.IsVisible()) curve.Refresh();
    if (Analyzer.ComparisonEnable && Comparison.IsVisible()) Comparison.Refresh();
  }
  // Runs after the refreshes, so that the common maximum can take in this paint's values, and
  // outside the hold of OwnerLock.
  Analyzer.UpdateDisplayMaximum();
}
